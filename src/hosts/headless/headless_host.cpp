/*
 * Turns the lines of a checked script into the events that polls return, with next_ as a cursor
 * that only moves forward. A poll looks first at the ending signals, then at idle polls still
 * owed, and only then takes lines, so a signal cuts a long idle short. Screenshots are written
 * inside the loop, while a line of another kind ends the poll with its event.
 */
#include "headless/headless_host.h"

#include <cstdio>

#include "headless/png_writer.h"
#include "signals/ending_signals.h"

namespace host {
namespace {

namespace mouse_events = platform::mouse_events;
using platform::Events;

Events stop(int code) {
  Events events;
  events.ending = Events::Ending::stop;
  events.exit_code = code;
  return events;
}

// A press or release happens where the pointer is.
platform::MouseEvent mouse_event(const ScriptLine& line, const platform::Screen& screen) {
  if (line.kind == ScriptLine::Kind::mouse_move) return {mouse_events::kMove, line.x(), line.y()};
  const bool left = line.button == ScriptLine::Button::left;
  const bool down = line.kind == ScriptLine::Kind::mouse_down;
  const uint16_t condition = left
                                 ? (down ? mouse_events::kLeftPress : mouse_events::kLeftRelease)
                                 : (down ? mouse_events::kRightPress : mouse_events::kRightRelease);
  return {condition, screen.pointer_x, screen.pointer_y};
}

}  // namespace

bool HeadlessHost::open_screen(int width, int height) {
  return width > 0 && height > 0;
}

Events HeadlessHost::poll(const platform::Screen& screen, platform::Wait) {
  Events events;
  // SIGTERM and SIGHUP end a headless run as its close line does.
  if (ending_signals::requested()) {
    events.ending = Events::Ending::close_requested;
    return events;
  }
  if (idle_left_ > 0) {
    --idle_left_;
    return events;
  }
  while (next_ < script_.lines.size()) {
    const ScriptLine& line = script_.lines[next_++];
    switch (line.kind) {
      case ScriptLine::Kind::screenshot: {
        std::string file(script_.file(line));
        if (!start_folder_.empty() && !file.starts_with('/')) file = start_folder_ + "/" + file;
        if (const std::string error = write_screenshot(file, screen); !error.empty()) {
          std::fprintf(stderr, "colourbook: script line %d: cannot write screenshot %s: %s\n",
                       script_.number(line), file.c_str(), error.c_str());
          return stop(kHostWriteFailed);
        }
        // Goes on with the while loop, so screenshots in a row and the event after them share one
        // poll and one screen.
        continue;
      }
      case ScriptLine::Kind::keys: {
        const std::span<const uint8_t> keys = script_.keys(line);
        // The repeat is expanded only here: `key Up 3` is stored as two bytes and comes as six,
        // all in this poll.
        events.keys.reserve(keys.size() * static_cast<size_t>(line.count));
        for (int i = 0; i < line.count; ++i)
          events.keys.insert(events.keys.end(), keys.begin(), keys.end());
        return events;
      }
      case ScriptLine::Kind::idle:
        // This poll is the first of the count: `idle 3` leaves 2 here, and two more polls return
        // empty before the next line is taken.
        idle_left_ = line.count - 1;
        return events;
      case ScriptLine::Kind::mouse_move:
      case ScriptLine::Kind::mouse_down:
      case ScriptLine::Kind::mouse_up:
        events.mouse = mouse_event(line, screen);
        return events;
      case ScriptLine::Kind::close:
        events.ending = Events::Ending::close_requested;
        return events;
      case ScriptLine::Kind::hide:
        events.ending = Events::Ending::hidden;
        return events;
    }
  }
  // A script that ends in a screenshot gets here in the same poll that wrote it.
  return stop(kScriptUsedUp);
}

}  // namespace host
