#include "ui/title_lines.h"

#include "formats/picture_titles.h"
#include "ui/texts.h"

namespace ui {
namespace {

// Each half of a title line holds one entry, "TITLE-C", the right-hand one first on screen.
constexpr size_t kHalf = 18;

// Puts picture `number`'s own title, when it has one that fits, into the half of `line`
// that begins at `begin`.
void put_entry(const state::Book& b, int number, size_t begin, std::string& line) {
  const std::string& title = b.files.title(number);
  const auto longest = static_cast<size_t>(formats::title_column(number));
  if (title.empty() || title.size() > longest || line.size() < begin + kHalf) return;
  std::string entry = title + "-" + texts::kPictureCodes[static_cast<size_t>(number - 1)];
  entry.insert(0, kHalf - entry.size(), ' ');
  line.replace(begin, kHalf, entry);
}

}  // namespace

std::string title_line(const state::Book& b, size_t k) {
  std::string line(texts::kTitleLines[k - 1]);
  const int right = static_cast<int>(k);
  put_entry(b, right, kHalf, line);
  put_entry(b, right + 15, 0, line);
  return line;
}

}  // namespace ui
