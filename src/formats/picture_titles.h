#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// titles.conf: a folder's own titles for the drawings it holds, one `CODE = TITLE` line a
// picture code (1 to 9, A to U), the title in UTF-8 Hebrew in logical order. Blank lines
// and lines starting with # are comments. Written by colourbook-mkpic --title and read by
// the book's host; nothing here touches a file.
namespace formats {

inline constexpr std::string_view kTitlesFileName = "titles.conf";
inline constexpr int kPictureCount = 30;

// The choice screen's line holds two entries of 18 characters, "TITLE-C", each set to the
// right of its half; a right-hand title (codes 1 to F) keeps a blank before the left-hand
// entry.
constexpr int title_column(int number) {
  return number > kPictureCount / 2 ? 16 : 15;
}

// The picture number of a code, 1 to 30 ("1" to "9", then "A" to "U" in either case); 0 for
// anything else.
int title_code_number(std::string_view code);
// The code of picture `number` as the choice screen shows it.
char title_code(int number);

// Empty when `utf8` can be the title of picture `number`; else why not, in a few words
// ("the book's code page has no 'é'").
std::string title_problem(std::string_view utf8, int number);

// A title that has no problem in code page 862 and in the order it is drawn, left to right.
std::string title_cp862(std::string_view utf8);

struct Titles {
  std::array<std::string, kPictureCount + 1> utf8;  // by picture number; empty: none
  std::vector<std::string> problems;                // "line 3: ...", a line skipped each
};

// The titles of a titles.conf; a line that is not a good `CODE = TITLE` is skipped and said.
// A later line for a code replaces an earlier one.
Titles parse_titles(std::string_view text);

// The file `text` with picture `number`'s title `utf8`, in place of its old line (the
// other lines as they were).
std::string with_title(std::string_view text, int number, std::string_view utf8);

}  // namespace formats
