#pragma once

#include <cstdint>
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

  Kind kind = Kind::keys;
  Button button = Button::left;
  std::vector<uint8_t> keys;  // keys: the characters once, a special key as 0x00 and its code
  int x = 0, y = 0;           // mouse_move: screen pixel
  int count = 1;              // keys: how many times they come; idle: polls with no event
  std::string file;           // screenshot
  int number = 0;             // where it stands in the script, from 1
};

struct Script {
  std::vector<ScriptLine> lines;
  // One message per bad line, naming its number and the start of its text, up to
  // kMostErrors; one more says how many bad lines follow. Empty when the script is good.
  std::vector<std::string> errors;
};

inline constexpr size_t kMostErrors = 20;
// Far beyond any script a person or a test writes; a longer input is refused unread.
inline constexpr size_t kLargestScript = size_t{16} << 20;

// Reads the whole script; nothing of a script with errors may run. A line's repeat count
// stays a count, so what the script holds stays within a small multiple of its text.
Script parse_script(std::string_view text);

}  // namespace host
