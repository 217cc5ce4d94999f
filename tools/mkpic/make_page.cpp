/*
 * Takes a decoded picture to the bytes of a drawing file, or to the reason it is refused.
 * make_page traces the lines, cleans them, closes gaps and fills pockets, then judges the page,
 * reports its problems and encodes it. The stages work on the same cells, so findings must be
 * taken anew after a change. A refusal returns early with `made` false and a message.
 */
#include "mkpic/make_page.h"

#include <algorithm>

#include "mkpic/drawing_file.h"
#include "mkpic/page_kind.h"
#include "mkpic/report.h"

namespace mkpic {
namespace {

// Used on the lines before and after the repairs, so that both counts go by the same measure.
int regions_of_at_least(const Cells& cells, int min_region) {
  const Pieces regions = background_regions(cells.line);
  return static_cast<int>(std::count_if(regions.size.begin(), regions.size.end(),
                                        [&](int size) { return size >= min_region; }));
}

std::string counted(int count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

Page make_page(const tools::RgbaImage& picture, const std::string& name,
               const PageOptions& options) {
  Page page;
  // The percentage becomes a share, 50 giving 0.5.
  TraceResult traced =
      trace(picture, options.ink, options.threshold / 100.0, !options.threshold_given);
  const Cleanup cleaned = clean_lines(traced.cells, traced.crossed, options.speck, options.stroke);
  // Tested after clean_lines, so a picture left without line cells by the cleaning stops here too,
  // with `traced` false and no previews.
  if (std::none_of(traced.cells.line.begin(), traced.cells.line.end(),
                   [](uint8_t cell) { return cell != 0; })) {
    page.messages.push_back(name + ": no line work found (--lines chooses which tone is the line)");
    return page;
  }

  Findings found = check(traced.cells, options.min_region);
  const size_t leaks = found.leaks.size();
  if (leaks > 0 && options.stroke > 0) {
    close_gaps(traced.cells, found.marks);
    // The first findings describe the cells before the gaps were closed; the count of leaks left
    // and the later report need the new ones.
    found = check(traced.cells, options.min_region);
  }
  // With 5 leaks before and 2 after, 3 were closed. The min keeps the unsigned subtraction from
  // wrapping if the second check finds more than the first: 2 and then 3 gives 0.
  const size_t gaps_closed = leaks - std::min(leaks, found.leaks.size());
  // --stroke 0 keeps the lines as traced, pockets and all.
  const int pockets = options.stroke > 0 ? fill_pockets(traced.cells, options.min_region) : 0;
  if (pockets > 0) found = check(traced.cells, options.min_region);
  // Stored before the page can be refused, so the caller has something to preview either way.
  page.cells = traced.cells;
  page.found = found;
  page.traced = true;

  // The page is judged on its own lines, never on what was added to them.
  const PageKind kind = judge_page(cleaned.drawn, traced.placed, options.min_region);
  if (!kind.line_art && !options.force) {
    page.messages.push_back(name + ": this looks like a photo or a logo, not line art (" +
                            describe(kind) + "); --force writes it all the same");
    return page;
  }
  const int enclosed = regions_of_at_least(cleaned.drawn, options.min_region);
  const int kept = regions_of_at_least(traced.cells, options.min_region);
  // Refuses when fewer than half of the regions survive: of 20, keeping 10 passes and 9 does not.
  if (kept * 2 < enclosed && !options.force) {
    page.messages.push_back(name +
                            ": the lines are too close together for the book's grid; try "
                            "--stroke 2 or a larger picture (" +
                            std::to_string(kept) + " of its " + std::to_string(enclosed) +
                            " regions kept); --force writes it all the same");
    return page;
  }
  if (options.verbose) page.messages.push_back("page: " + describe(kind));
  report(found, options.min_region, options.verbose, page.messages);
  const Encoded encoded = encode_drawing(traced.cells);
  // encode_drawing leaves the bytes empty when there are too many records, but still counts them
  // for this message. --force does not help here.
  if (encoded.bytes.empty()) {
    page.messages.push_back(name + ": too detailed for a drawing file: it needs " +
                            std::to_string(encoded.records) +
                            " records of 128 bytes and the program reads " +
                            std::to_string(kMaxRecords) + "; use fewer, bolder lines");
    return page;
  }
  // Comes after report, so the problems themselves are already among the messages.
  if (options.strict && !found.clean()) {
    page.messages.push_back(name + ": not written, as --strict asks when a problem is found");
    return page;
  }
  page.made = true;
  page.bytes = encoded.bytes;
  page.summary = std::to_string(encoded.runs) + " runs in " + std::to_string(encoded.records) +
                 " of " + std::to_string(kMaxRecords) + " records, " +
                 std::to_string(found.regions) + " regions";
  if (cleaned.widened_by > 0) {
    // A stroke of 2.5 prints as 2.500000, of which three characters are kept; a widened_by of 1 is
    // told as 2.
    page.summary += "; lines " + std::to_string(cleaned.stroke).substr(0, 3) +
                    " cells wide made bolder by " + std::to_string(2 * cleaned.widened_by);
  }
  if (gaps_closed > 0) {
    page.summary +=
        "; " + counted(static_cast<int>(gaps_closed), "narrow gap", "narrow gaps") + " closed";
  }
  if (pockets > 0) {
    page.summary += "; " + counted(pockets, "pocket", "pockets") + " too small to colour filled in";
  }
  const int specks = cleaned.strokes_removed + cleaned.holes_filled;
  if (specks > 0) page.summary += "; " + std::to_string(specks) + " specks and pinholes removed";
  return page;
}

}  // namespace mkpic
