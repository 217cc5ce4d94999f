#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// One line of a headless run's input script, already checked. One line is one poll.
struct ScriptLine {
  // close: the user asks to close the window, as a window manager's close button does.
  enum class Kind { keys, mouse_move, mouse_down, mouse_up, idle, screenshot, close };
  enum class Button { left, right };

  Kind kind = Kind::keys;
  std::vector<uint8_t> keys;  // keys: the characters, a special key as 0x00 and its code
  int x = 0, y = 0;           // mouse_move: screen pixel
  Button button = Button::left;
  int count = 0;     // idle: polls with no event
  std::string file;  // screenshot
  int number = 0;    // where it stands in the script, from 1
};

struct Script {
  std::vector<ScriptLine> lines;
  // One message per bad line, naming its number and its text. Empty when the script is good.
  std::vector<std::string> errors;
};

// Reads the whole script; nothing of a script with errors may run.
Script parse_script(std::string_view text);

}  // namespace host
