/*
 * Turns findings and page measurements into the sentences a user reads. `report` hands each list
 * of findings to `report_kind` with a ready summary and a small function that words one item, and
 * the finished lines are appended to the caller's vector. Nothing is printed on that path; only
 * `say` writes, to standard error.
 */
#include "mkpic/report.h"

#include <cstdio>
#include <vector>

namespace mkpic {
namespace {

// Only a count of exactly 1 takes the singular, so 0 reads as the plural.
std::string counted(size_t count, const std::string& one, const std::string& many) {
  return count == 1 ? "1 " + one : std::to_string(count) + " " + many;
}

template <typename List, typename Describe>
void report_kind(const List& list, const std::string& summary, Describe describe, bool verbose,
                 std::vector<std::string>& lines) {
  // The summary is built before this test, so a kind with no findings costs a string but adds no
  // line.
  if (list.empty()) return;
  std::string line = "warning: " + summary + ", the first " + describe(list.front());
  if (!verbose && list.size() > 1) line += " (--verbose lists them all)";
  lines.push_back(line);
  if (!verbose) return;
  // Starts from the first item again, so the verbose list is complete without the warning line
  // above it.
  for (const auto& item : list) lines.push_back("  " + describe(item));
}

std::string percent(double share) {
  return std::to_string(static_cast<int>(share * 100 + 0.5)) + " %";
}

}  // namespace

std::string describe(const PageKind& kind) {
  return counted(static_cast<size_t>(kind.regions), "region", "regions") +
         " a child can colour, the largest " + percent(kind.largest_share) +
         " of the picture, lines " + percent(kind.line_share);
}

void say(const std::string& line) {
  // The line goes in as an argument, not as the format, because texts such as those of `describe`
  // contain percent signs.
  std::fprintf(stderr, "colourbook-mkpic: %s\n", line.c_str());
}

// Built a piece at a time: GCC 12 warns wrongly (-Wrestrict) about "(" + std::to_string().
std::string at(Spot s) {
  std::string text = "(";
  text += std::to_string(s.x);
  text += ", ";
  text += std::to_string(s.y);
  text += ")";
  return text;
}

// `min_region` is used only for the wording; which regions count as small is already settled in
// `found`.
void report(const Findings& found, int min_region, bool verbose, std::vector<std::string>& lines) {
  const size_t small = found.small_regions.size();
  report_kind(
      found.small_regions,
      counted(small, "region has", "regions have") + " fewer than the " +
          std::to_string(min_region) + " cells a child can hit",
      [](const SmallRegion& r) {
        return "at " + at(r.at) + " with " + std::to_string(r.cells) + " cells";
      },
      verbose, lines);
  report_kind(
      found.leaks,
      counted(found.leaks.size(), "region runs", "regions run") +
          " into another through a narrow gap",
      [](const Leak& l) {
        // Two of the parts are named by their cells, so only those beyond them are counted: 3
        // parts give "1 more part", 5 give "3 more parts".
        std::string parts = l.parts > 2 ? " and " + std::to_string(l.parts - 2) +
                                              (l.parts == 3 ? " more part" : " more parts")
                                        : "";
        return "at " + at(l.first) + " into " + at(l.second) + parts + ", near " + at(l.gap);
      },
      verbose, lines);
  report_kind(
      found.corners,
      counted(found.corners.size(), "place where lines touch", "places where lines touch") +
          " only at a corner (make them thicker there)",
      [](const Spot& s) { return "at " + at(s); }, verbose, lines);
  report_kind(
      found.rows_without_line,
      counted(found.rows_without_line.size(), "middle cell row has", "middle cell rows have") +
          " no line, and the frame takes its colour from a line there",
      [](int row) { return "row " + std::to_string(row); }, verbose, lines);
}

}  // namespace mkpic
