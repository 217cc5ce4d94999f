#include "headless/input_script.h"

#include <array>
#include <charconv>
#include <optional>

#include "formats/hex.h"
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
  std::string text;
  for (const char c : line.substr(0, kLongest)) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 0x20 && byte != 0x7f) || c == '\t') {
      text += c;
    } else {
      text += "\\x" + formats::hex({&c, 1});
    }
  }
  if (line.size() > kLongest) text += "...";
  return text;
}

// One line as parsed, before it is kept: the keys it gives or the file it names.
struct Parsed {
  ScriptLine line;
  uint8_t key[2] = {};
  size_t key_size = 0;
  std::string_view text;  // a type line's characters, a screenshot's file

  void add_key(uint8_t k) { key[key_size++] = k; }
  std::string_view keys() const {
    return key_size > 0 ? std::string_view(reinterpret_cast<const char*>(key), key_size) : text;
  }
  // The bytes the script's store keeps for it.
  size_t stored_size() const {
    if (line.kind == ScriptLine::Kind::keys) return 4 + keys().size();
    if (line.kind == ScriptLine::Kind::screenshot) return 8 + text.size();
    return 0;
  }
};

void store_word(std::vector<uint8_t>& store, uint32_t word) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                            static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
  store.insert(store.end(), bytes, bytes + 4);
}

uint32_t stored_word(const std::vector<uint8_t>& store, size_t at) {
  return store[at] | uint32_t{store[at + 1]} << 8 | uint32_t{store[at + 2]} << 16 |
         uint32_t{store[at + 3]} << 24;
}

void store_text(std::vector<uint8_t>& store, std::string_view text) {
  store_word(store, static_cast<uint32_t>(text.size()));
  store.insert(store.end(), text.begin(), text.end());
}

// Fills `out` from one non-blank, non-comment line; returns the reason when it is bad.
std::string parse_line(std::string_view line, Parsed& parsed) {
  ScriptLine& out = parsed.line;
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
    if (key->special) parsed.add_key(platform::keys::kSpecial);
    parsed.add_key(key->code);
    out.count = count;
    return {};
  }
  if (keyword == "type") {
    if (line.substr(0, 5) != "type " || line.size() == 5) return "expected: type TEXT";
    const std::string_view text = rest_after(line, "type");
    for (const char c : text)
      if (c < 0x20 || c > 0x7e) return "TEXT must be printable ASCII (use byte HH)";
    out.kind = ScriptLine::Kind::keys;
    parsed.text = text;
    return {};
  }
  if (keyword == "byte") {
    const auto value = args == 1 ? parse_hex_byte(words[1]) : std::nullopt;
    if (!value) return "expected: byte HH (one or two hex digits)";
    out.kind = ScriptLine::Kind::keys;
    parsed.add_key(*value);
    return {};
  }
  if (keyword == "mouse") {
    if (args >= 1 && words[1] == "move") {
      const auto x = args == 3 ? parse_number(words[2], 0, kMaxCoordinate) : std::nullopt;
      const auto y = args == 3 ? parse_number(words[3], 0, kMaxCoordinate) : std::nullopt;
      if (!x || !y) return "expected: mouse move X Y (screen pixel)";
      out.kind = ScriptLine::Kind::mouse_move;
      out.stored = static_cast<uint32_t>(*x) | static_cast<uint32_t>(*y) << 16;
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
    parsed.text = rest_after(line, "screenshot");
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

// Calls `take(number, line)` for each line that is not blank or a comment.
template <typename Take>
void for_each_event_line(std::string_view text, Take take) {
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t lead = 0;
    while (lead < line.size() && is_blank(line[lead])) ++lead;
    line.remove_prefix(lead);
    if (!line.empty() && line.front() != '#') take(number, line);
  }
}

}  // namespace

std::span<const uint8_t> Script::keys(const ScriptLine& line) const {
  return {store.data() + line.stored + 4, stored_word(store, line.stored)};
}

std::string_view Script::file(const ScriptLine& line) const {
  return {reinterpret_cast<const char*>(store.data()) + line.stored + 8,
          stored_word(store, line.stored + 4)};
}

int Script::number(const ScriptLine& line) const {
  return static_cast<int>(stored_word(store, line.stored));
}

void Script::set_file(ScriptLine& line, std::string_view name) {
  const int at = number(line);
  line.stored = static_cast<uint32_t>(store.size());
  store_word(store, static_cast<uint32_t>(at));
  store_text(store, name);
}

Script parse_script(std::string_view text) {
  // The first reading checks every line and measures what is kept, the second keeps it in
  // room made once: a growing store would hold up to twice what it needs.
  Script script;
  size_t more_errors = 0, lines = 0, stored = 0;
  for_each_event_line(text, [&](int number, std::string_view line) {
    Parsed parsed;
    const std::string reason = parse_line(line, parsed);
    if (reason.empty()) {
      ++lines;
      stored += parsed.stored_size();
    } else if (script.errors.size() < kMostErrors) {
      script.errors.push_back("script line " + std::to_string(number) + " \"" + shown(line) +
                              "\": " + reason);
    } else {
      ++more_errors;
    }
  });
  if (more_errors > 0) {
    script.errors.push_back("and " + std::to_string(more_errors) + " more bad script lines");
  }
  // Nothing of a bad script runs, so its good lines are not kept.
  if (!script.errors.empty()) return script;

  script.lines.reserve(lines);
  script.store.reserve(stored);
  for_each_event_line(text, [&](int number, std::string_view line) {
    Parsed parsed;
    parse_line(line, parsed);
    ScriptLine& kept = script.lines.emplace_back(parsed.line);
    if (kept.kind == ScriptLine::Kind::keys) {
      kept.stored = static_cast<uint32_t>(script.store.size());
      store_text(script.store, parsed.keys());
    } else if (kept.kind == ScriptLine::Kind::screenshot) {
      kept.stored = static_cast<uint32_t>(script.store.size());
      store_word(script.store, static_cast<uint32_t>(number));
      store_text(script.store, parsed.text);
    }
  });
  return script;
}

}  // namespace host
