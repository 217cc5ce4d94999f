#include "headless/input_script.h"

#include <array>
#include <charconv>
#include <optional>

#include "platform/keyboard.h"

namespace host {
namespace {

// Large enough for any run, small enough that a typo cannot ask for a day of polls.
constexpr int kMaxCount = 1'000'000;
constexpr int kMaxCoordinate = 9999;

struct KeyName {
  std::string_view name;
  bool special;
  uint8_t code;
};

constexpr std::array<KeyName, 16> kKeyNames{{
    {"Enter", false, platform::keys::kEnter},
    {"Esc", false, platform::keys::kEsc},
    {"F1", true, platform::keys::kF1},
    {"F2", true, platform::keys::kF2},
    {"F3", true, platform::keys::kF3},
    {"F4", true, platform::keys::kF4},
    {"F5", true, platform::keys::kF5},
    {"F6", true, platform::keys::kF6},
    {"F7", true, platform::keys::kF7},
    {"F8", true, platform::keys::kF8},
    {"F9", true, platform::keys::kF9},
    {"F10", true, platform::keys::kF10},
    {"Up", true, platform::keys::kUp},
    {"Down", true, platform::keys::kDown},
    {"Left", true, platform::keys::kLeft},
    {"Right", true, platform::keys::kRight},
}};

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// No event has more than four words; a fifth is kept only to tell that there are too many,
// so a long line of words costs no more than a short one.
constexpr size_t kMostWords = 5;

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size() && words.size() < kMostWords) {
    while (i < text.size() && is_blank(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !is_blank(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::optional<int> parse_number(std::string_view word, int min, int max) {
  int value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc{} || end != word.data() + word.size() || word.front() == '-' || value < min ||
      value > max)
    return std::nullopt;
  return value;
}

std::optional<uint8_t> parse_hex_byte(std::string_view word) {
  if (word.empty() || word.size() > 2) return std::nullopt;
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
  if (ec != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return static_cast<uint8_t>(value);
}

// The text after the keyword and exactly one blank; empty when there is none.
std::string_view rest_after(std::string_view line, std::string_view keyword) {
  if (line.size() <= keyword.size() + 1) return {};
  return line.substr(keyword.size() + 1);
}

// A bad line as a message quotes it: only its start when it is long, and a control
// character in hex, so the message stays one readable line on any terminal.
std::string shown(std::string_view line) {
  constexpr size_t kLongest = 60;
  constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (const char c : line.substr(0, kLongest)) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 0x20 && byte != 0x7f) || c == '\t') {
      text += c;
    } else {
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 15];
    }
  }
  if (line.size() > kLongest) text += "...";
  return text;
}

// Fills `out` from one non-blank, non-comment line; returns the reason when it is bad.
std::string parse_line(std::string_view line, ScriptLine& out) {
  const std::vector<std::string_view> words = split_words(line);
  const std::string_view keyword = words.front();
  const size_t args = words.size() - 1;

  if (keyword == "key") {
    if (args < 1 || args > 2) return "expected: key NAME [COUNT]";
    const KeyName* key = nullptr;
    for (const KeyName& k : kKeyNames)
      if (k.name == words[1]) key = &k;
    if (key == nullptr) return "unknown key name (Enter, Esc, F1 ... F10, Up, Down, Left, Right)";
    int count = 1;
    if (args == 2) {
      const auto n = parse_number(words[2], 1, kMaxCount);
      if (!n) return "COUNT must be a number from 1 to " + std::to_string(kMaxCount);
      count = *n;
    }
    out.kind = ScriptLine::Kind::keys;
    if (key->special) out.keys.push_back(platform::keys::kSpecial);
    out.keys.push_back(key->code);
    out.count = count;
    return {};
  }
  if (keyword == "type") {
    if (line.substr(0, 5) != "type " || line.size() == 5) return "expected: type TEXT";
    const std::string_view text = rest_after(line, "type");
    for (const char c : text)
      if (c < 0x20 || c > 0x7e) return "TEXT must be printable ASCII (use byte HH)";
    out.kind = ScriptLine::Kind::keys;
    out.keys.assign(text.begin(), text.end());
    return {};
  }
  if (keyword == "byte") {
    const auto value = args == 1 ? parse_hex_byte(words[1]) : std::nullopt;
    if (!value) return "expected: byte HH (one or two hex digits)";
    out.kind = ScriptLine::Kind::keys;
    out.keys.push_back(*value);
    return {};
  }
  if (keyword == "mouse") {
    if (args >= 1 && words[1] == "move") {
      const auto x = args == 3 ? parse_number(words[2], 0, kMaxCoordinate) : std::nullopt;
      const auto y = args == 3 ? parse_number(words[3], 0, kMaxCoordinate) : std::nullopt;
      if (!x || !y) return "expected: mouse move X Y (screen pixel)";
      out.kind = ScriptLine::Kind::mouse_move;
      out.x = *x;
      out.y = *y;
      return {};
    }
    if (args == 2 && (words[1] == "down" || words[1] == "up") &&
        (words[2] == "left" || words[2] == "right")) {
      out.kind = words[1] == "down" ? ScriptLine::Kind::mouse_down : ScriptLine::Kind::mouse_up;
      out.button = words[2] == "left" ? ScriptLine::Button::left : ScriptLine::Button::right;
      return {};
    }
    return "expected: mouse move X Y, mouse down left|right or mouse up left|right";
  }
  if (keyword == "idle") {
    const auto n = args == 1 ? parse_number(words[1], 1, kMaxCount) : std::nullopt;
    if (!n) return "expected: idle N (N from 1 to " + std::to_string(kMaxCount) + ")";
    out.kind = ScriptLine::Kind::idle;
    out.count = *n;
    return {};
  }
  if (keyword == "screenshot") {
    if (line.substr(0, 11) != "screenshot " || line.size() == 11)
      return "expected: screenshot FILE";
    out.kind = ScriptLine::Kind::screenshot;
    out.file = std::string(rest_after(line, "screenshot"));
    return {};
  }
  if (keyword == "close") {
    if (args != 0) return "expected: close";
    out.kind = ScriptLine::Kind::close;
    return {};
  }
  if (keyword == "hide") {
    if (args != 0) return "expected: hide";
    out.kind = ScriptLine::Kind::hide;
    return {};
  }
  return "unknown event (key, type, byte, mouse, idle, screenshot, close, hide)";
}

}  // namespace

Script parse_script(std::string_view text) {
  Script script;
  int number = 0;
  size_t more_errors = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t lead = 0;
    while (lead < line.size() && is_blank(line[lead])) ++lead;
    line.remove_prefix(lead);
    if (line.empty() || line.front() == '#') continue;

    ScriptLine parsed;
    parsed.number = number;
    const std::string reason = parse_line(line, parsed);
    if (reason.empty()) {
      if (script.errors.empty()) script.lines.push_back(std::move(parsed));
    } else if (script.errors.size() < kMostErrors) {
      script.errors.push_back("script line " + std::to_string(number) + " \"" + shown(line) +
                              "\": " + reason);
    } else {
      ++more_errors;
    }
  }
  // Nothing of a bad script runs, so its good lines are not kept.
  if (!script.errors.empty()) script.lines.clear();
  if (more_errors > 0) {
    script.errors.push_back("and " + std::to_string(more_errors) + " more bad script lines");
  }
  script.lines.shrink_to_fit();
  return script;
}

}  // namespace host
