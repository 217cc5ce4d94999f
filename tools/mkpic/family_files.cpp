/*
 * Looks after what accompanies a drawing in the family's folder: its coloured picture and the
 * titles file. Titles go in two steps, titles_with building the new text in memory and
 * write_titles storing it, so the caller can change other files in between. Both get the path from
 * titles_path and so work on the same file.
 */
#include "mkpic/family_files.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "common/output_file.h"
#include "formats/picture_titles.h"

namespace mkpic {
namespace {

namespace fs = std::filesystem;

// A titles file is a few lines; one much larger is left alone rather than rewritten.
constexpr size_t kLargestTitlesFile = 64 << 10;

std::string titles_path(const std::string& folder) {
  return (fs::path(folder) / formats::kTitlesFileName).string();
}

}  // namespace

bool move_coloured_aside(const std::string& folder, int number, bool& moved, std::string& error) {
  const fs::path coloured = fs::path(folder) / ("fl" + std::to_string(number) + ".col");
  std::error_code ec;
  moved = fs::is_regular_file(coloured, ec);
  // Having no coloured picture is a success, with `moved` left false.
  if (!moved) return true;
  fs::path aside = coloured;
  aside += ".bak";
  fs::rename(coloured, aside, ec);
  if (ec) {
    error = "cannot move the coloured picture " + coloured.string() + " aside: " + ec.message();
    return false;
  }
  return true;
}

bool titles_with(const std::string& folder, int number, const std::string& title,
                 std::vector<uint8_t>& text, std::string& error) {
  const std::string path = titles_path(folder);
  std::vector<uint8_t> old;
  std::error_code ec;
  if (fs::exists(path, ec) && !tools::read_input_file(path, old, error, kLargestTitlesFile))
    return false;
  // Without a titles file `old` stays empty, and the new text is made from nothing but this title.
  const std::string made = formats::with_title(
      std::string_view(reinterpret_cast<const char*>(old.data()), old.size()), number, title);
  text.assign(made.begin(), made.end());
  return true;
}

bool write_titles(const std::string& folder, const std::vector<uint8_t>& text, std::string& error) {
  return tools::write_output_file(titles_path(folder), text, error);
}

}  // namespace mkpic
