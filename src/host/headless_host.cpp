/*
 * Plays a script into the keyboard and mouse devices, one step each time the program polls. A poll
 * first uses up idle turns still owed, then takes lines until one gives input or starts an idle.
 * Both a failed screenshot and the end of the script leave poll as a HostStop carrying the exit
 * code.
 */
#include "host/headless_host.h"

#include <cstdio>

#include "host/png_writer.h"

namespace host {

using platform::MouseDriver;

bool HeadlessHost::open_screen(int width, int height) {
  return width > 0 && height > 0;
}

void HeadlessHost::poll(platform::Wait) {
  if (idle_left_ > 0) {
    // Returns before any line is looked at, so the script stands still while idle turns remain.
    --idle_left_;
    return;
  }
  while (next_ < script_.lines.size()) {
    const ScriptLine& line = script_.lines[next_++];
    switch (line.kind) {
      case ScriptLine::Kind::screenshot:
        if (const std::string error = write_screenshot(line.file, pc_->graphics); !error.empty()) {
          std::fprintf(stderr, "colourbook: script line %d: cannot write screenshot %s: %s\n",
                       line.number, line.file.c_str(), error.c_str());
          throw platform::HostStop{kHostWriteFailed};
        }
        continue;
      case ScriptLine::Kind::keys:
        // The whole key list is pushed `count` times within one poll.
        for (int i = 0; i < line.count; ++i) {
          for (const uint8_t ch : line.keys) pc_->keyboard.push(ch);
        }
        return;
      case ScriptLine::Kind::idle:
        // This poll is the first of the idle ones: a count of 3 leaves 2 for later.
        idle_left_ = line.count - 1;
        return;
      case ScriptLine::Kind::mouse_move:
      case ScriptLine::Kind::mouse_down:
      case ScriptLine::Kind::mouse_up:
        mouse_event(line);
        return;
    }
  }
  throw platform::HostStop{kScriptUsedUp};
}

void HeadlessHost::mouse_event(const ScriptLine& line) {
  MouseDriver& mouse = pc_->mouse;
  if (line.kind == ScriptLine::Kind::mouse_move) {
    mouse.report(MouseDriver::kMove, line.x, line.y);
    return;
  }
  const bool left = line.button == ScriptLine::Button::left;
  const bool down = line.kind == ScriptLine::Kind::mouse_down;
  const uint16_t condition = left ? (down ? MouseDriver::kLeftPress : MouseDriver::kLeftRelease)
                                  : (down ? MouseDriver::kRightPress : MouseDriver::kRightRelease);
  // Button lines use the pointer's present place, so a script moves the pointer before it presses.
  mouse.report(condition, mouse.pointer_x(), mouse.pointer_y());
}

}  // namespace host
