#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// One line of a headless run's input script, already checked. One line is one poll.
struct ScriptLine {
  // close: the user asks to close the window, as a window manager's close button does.
  // hide: the user leaves the page (another app, another tab, the tab closed).
  enum class Kind : uint8_t {
    keys,
    mouse_move,
    mouse_down,
    mouse_up,
    idle,
    screenshot,
    close,
    hide
  };
  enum class Button : uint8_t { left, right };

  // A line takes a few bytes, whatever its kind, so that a script of short lines held in
  // memory stays within a small multiple of its text: what varies (keys, a file name) is in
  // the script's text store.
  Kind kind = Kind::keys;
  Button button = Button::left;
  int32_t count = 1;    // keys: how many times they come; idle: polls with no event
  uint32_t stored = 0;  // keys, screenshot: where the script's store holds the rest;
                        // mouse_move: the screen pixel, x in the low half

  int x() const { return static_cast<int>(stored & 0xffff); }
  int y() const { return static_cast<int>(stored >> 16); }
};

struct Script {
  std::vector<ScriptLine> lines;
  // One message per bad line, naming its number and the start of its text, up to
  // kMostErrors; one more says how many bad lines follow. Empty when the script is good.
  std::vector<std::string> errors;

  // A keys line's characters once, a special key as 0x00 and its code.
  std::span<const uint8_t> keys(const ScriptLine& line) const;
  // A screenshot line's file, and where the line stands in the script (from 1).
  std::string_view file(const ScriptLine& line) const;
  int number(const ScriptLine& line) const;
  // Gives a screenshot line another file (a test rig keeps its screenshots to itself).
  void set_file(ScriptLine& line, std::string_view file);

  std::vector<uint8_t> store;  // for each keys line: size, bytes; screenshot: number, size, name
};

inline constexpr size_t kMostErrors = 20;
// Far beyond any script a person or a test writes; a longer input is refused unread.
inline constexpr size_t kLargestScript = size_t{16} << 20;

// Reads the whole script; nothing of a script with errors may run. A line's repeat count
// stays a count, and the lines are counted before they are kept, so what the script holds
// stays within a small multiple of its text (at most 3 times).
Script parse_script(std::string_view text);

}  // namespace host
