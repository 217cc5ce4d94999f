/*
 * Reads, checks and rewrites the text of a titles file, and prepares a title for drawing.
 * parse_titles and with_title both split the text with lines_of and match lines with
 * number_of_line, so they agree on which picture a line belongs to. A parsed title is stored only
 * after title_problem has decoded it and measured it in characters. title_cp862 relies on that
 * check: it turns each character into one byte and reports no errors itself.
 */
#include "formats/picture_titles.h"

#include <fribidi.h>

#include <cstdint>

namespace formats {
namespace {

// A code's place plus one is its picture number: '1' is 1, 'A' at place 9 is 10, 'U' at place 29
// is 30.
constexpr std::string_view kCodes = "123456789ABCDEFGHIJKLMNOPQRSTU";
constexpr char32_t kFirstHebrew = 0x5D0;
constexpr char32_t kLastHebrew = 0x5EA;
// Above anything a four-byte sequence can give (21 bits), so it cannot be mistaken for a decoded
// character.
constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

// One character of a UTF-8 text: its code (kNotUtf8 for a byte that begins none) and its
// bytes.
struct Character {
  char32_t code;
  std::string_view bytes;
};

// A broken sequence gives kNotUtf8 for its first byte alone and decoding resumes at the next byte,
// so the loop moves on whatever the input.
std::vector<Character> characters(std::string_view utf8) {
  std::vector<Character> out;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    // How many bytes must follow the lead byte; 9 marks a byte that cannot begin a character.
    const size_t more = lead < 0x80             ? 0
                        : (lead & 0xE0) == 0xC0 ? 1
                        : (lead & 0xF0) == 0xE0 ? 2
                        : (lead & 0xF8) == 0xF0 ? 3
                                                : 9;
    // The mask drops the length bits and each following byte adds six more. For D7 90: D7 & 3F =
    // 17, shifted to 5C0, plus 10 gives 5D0, the first Hebrew letter.
    char32_t code = lead & (0x7Fu >> more);
    bool good = more < 9;
    for (size_t k = 1; good && k <= more; ++k) {
      if (i + k >= utf8.size()) {
        good = false;
        break;
      }
      const auto trail = static_cast<uint8_t>(utf8[i + k]);
      good = (trail & 0xC0) == 0x80;
      code = code << 6 | (trail & 0x3Fu);
    }
    const size_t size = good ? more + 1 : 1;
    out.push_back({good ? code : kNotUtf8, utf8.substr(i, size)});
    i += size;
  }
  return out;
}

// Exactly the characters title_cp862 can map to a byte; widening this means extending that mapping
// too.
bool drawable(char32_t c) {
  return (c >= 0x20 && c < 0x7F) || (c >= kFirstHebrew && c <= kLastHebrew);
}

std::string_view trimmed(std::string_view text) {
  const size_t begin = text.find_first_not_of(" \t");
  // A text of blanks alone must leave here, or the length below would be worked out from npos.
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// Each line of `text` without its end of line; a byte order mark at the start is dropped.
std::vector<std::string_view> lines_of(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    // A last line without a newline is still taken, and a newline at the very end adds no empty
    // line.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

// The picture number a `CODE = TITLE` line is for, 0 when it is a comment or no such line.
int number_of_line(std::string_view line, std::string_view& title) {
  const std::string_view text = trimmed(line);
  const size_t equals = text.find('=');
  if (text.empty() || text[0] == '#' || equals == std::string_view::npos) return 0;
  // Split at the first =, so a title may contain more of them. `title` is set even when the code
  // before it proves bad.
  title = trimmed(text.substr(equals + 1));
  return title_code_number(trimmed(text.substr(0, equals)));
}

}  // namespace

int title_code_number(std::string_view code) {
  if (code.size() != 1) return 0;
  char c = code[0];
  // Only a to u are raised; any other small letter is not found below and gives 0.
  if (c >= 'a' && c <= 'u') c = static_cast<char>(c - 'a' + 'A');
  const size_t at = kCodes.find(c);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

char title_code(int number) {
  return number >= 1 && number <= kPictureCount ? kCodes[static_cast<size_t>(number - 1)] : '?';
}

std::string title_problem(std::string_view utf8, int number) {
  if (trimmed(utf8).empty()) return "the title is empty";
  const std::vector<Character> text = characters(utf8);
  for (const Character& c : text) {
    if (c.code == kNotUtf8) return "the title is not UTF-8 text";
    if (drawable(c.code)) continue;
    // Built a piece at a time: GCC 12 warns wrongly (-Wrestrict) about "'" + std::string.
    std::string problem = "the book's code page has no ";
    if (c.code < 0x20 || c.code == 0x7F) {
      problem += "control characters";
    } else {
      problem += '\'';
      problem += c.bytes;
      problem += '\'';
    }
    problem += " (Hebrew letters and ASCII only)";
    return problem;
  }
  const int column = title_column(number);
  // Characters count here, not bytes: picture 3 has a column of 15, so 15 Hebrew letters (30
  // bytes) fit and 16 do not.
  if (static_cast<int>(text.size()) <= column) return {};
  std::string problem = "the title has ";
  problem += std::to_string(text.size());
  problem += " characters and the choice screen's column for code ";
  problem += title_code(number);
  problem += " holds ";
  problem += std::to_string(column);
  return problem;
}

std::string title_cp862(std::string_view utf8) {
  std::vector<FriBidiChar> logical;
  for (const Character& c : characters(utf8)) logical.push_back(c.code);
  std::vector<FriBidiChar> visual(logical.size() + 1, 0);
  FriBidiParType direction = FRIBIDI_PAR_RTL;
  if (!logical.empty() &&
      fribidi_log2vis(logical.data(), static_cast<FriBidiStrIndex>(logical.size()), &direction,
                      visual.data(), nullptr, nullptr, nullptr) == 0) {
    // If fribidi fails, the text is simply reversed, which is the drawing order for Hebrew letters
    // alone.
    visual.assign(logical.rbegin(), logical.rend());
  }
  std::string out;
  for (size_t i = 0; i < logical.size(); ++i) {
    const FriBidiChar c = visual[i];
    // Hebrew lies in one unbroken run in both codes, so 5D0 becomes 80 and 5EA becomes 9A; ASCII
    // stays as it is.
    out.push_back(static_cast<char>(c >= kFirstHebrew ? 0x80 + (c - kFirstHebrew) : c));
  }
  return out;
}

Titles parse_titles(std::string_view text) {
  Titles titles;
  const std::vector<std::string_view> lines = lines_of(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view title;
    const int number = number_of_line(lines[i], title);
    const std::string_view line = trimmed(lines[i]);
    // Blank lines and comments also give number 0, so they must go before 0 is reported as a bad
    // code.
    if (line.empty() || line[0] == '#') continue;
    std::string problem;
    if (line.find('=') == std::string_view::npos)
      problem = "not CODE = TITLE";
    else if (number == 0)
      problem = "not a picture code (1 to 9 or A to U) before the =";
    else
      problem = title_problem(title, number);
    // A bad line leaves any earlier title for the same code in place.
    if (!problem.empty()) {
      titles.problems.push_back("line " + std::to_string(i + 1) + ": " + problem);
      continue;
    }
    titles.utf8[static_cast<size_t>(number)] = std::string(title);
  }
  return titles;
}

// `number` must be 1 to 30, as number_of_line gives 0 for comments and blank lines. The first line
// for the picture is replaced where it stands, further ones are dropped, and without any the new
// line goes at the end.
std::string with_title(std::string_view text, int number, std::string_view utf8) {
  const std::string line = std::string(1, title_code(number)) + " = " + std::string(utf8);
  std::string out;
  bool placed = false;
  for (const std::string_view old : lines_of(text)) {
    std::string_view title;
    if (number_of_line(old, title) == number) {
      if (!placed) out += line + "\n";
      placed = true;
      continue;
    }
    out += std::string(old) + "\n";
  }
  if (!placed) out += line + "\n";
  return out;
}

}  // namespace formats
