/*
 * Carries frames and pointer state from the program to the page, and brings the page's events back
 * one at a time as four integers. A poll sends the screen before it looks for events, so the page
 * has the latest frame when the thread is given up. What the page was last told is remembered, so
 * an unchanged screen or pointer costs no call.
 */
#include "web/web_host.h"

#include <algorithm>
#include <array>
#include <vector>

// The page's side, in src/hosts/web/web_library.js.
extern "C" {
void cb_web_open_screen(int width, int height);
void cb_web_close_screen();
void cb_web_present(const uint8_t* pixels, int width, int height, const uint8_t* rgb, int colours);
int cb_web_next_event(int32_t* event);
void cb_web_wait(int timeout_ms);  // returns to the browser until an event; -1: no timeout
void cb_web_pointer_shown(int shown);
}

namespace host {
namespace {

using Ending = platform::Events::Ending;

// One display frame: how long a poll that repeats an action may give the browser.
constexpr int kFrameMs = 16;

// What page.js queues, four numbers each.
enum EventKind : int32_t { kCharacter = 1, kSpecialKey = 2, kMouse = 3, kHidden = 4 };

}  // namespace

bool WebHost::open_screen(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  cb_web_open_screen(width, height);
  open_ = true;
  presented_.forget();
  // Equals neither 0 nor 1, so the first poll after opening tells the page the pointer state.
  pointer_shown_ = -1;
  return true;
}

void WebHost::close_screen() {
  if (open_) cb_web_close_screen();
  open_ = false;
}

platform::Events WebHost::poll(const platform::Screen& screen, platform::Wait wait) {
  if (open_) {
    if (presented_.changed(screen)) present(screen);
    const int shown = screen.pointer_visible ? 1 : 0;
    if (shown != pointer_shown_) cb_web_pointer_shown(shown);
    pointer_shown_ = shown;
  }
  platform::Events events = take_events();
  if (!events.keys.empty() || events.mouse || events.ending != Ending::none) return events;
  cb_web_wait(wait == platform::Wait::for_event ? -1 : kFrameMs);
  // Takes what ended the wait in this same poll; empty when the frame's time ran out with nothing
  // queued.
  return take_events();
}

platform::Events WebHost::take_events() {
  platform::Events events;
  std::array<int32_t, 4> event{};
  // The tests stand before the call that fetches, so whatever follows a mouse event stays queued.
  // With a key, a press and a release waiting, this poll gives the key and the press, the next one
  // the release.
  while (!events.mouse && events.ending == Ending::none && cb_web_next_event(event.data()) != 0) {
    const auto code = static_cast<uint8_t>(event[1]);
    switch (event[0]) {
      case kCharacter:
        events.keys.push_back(code);
        break;
      case kSpecialKey:
        events.keys.insert(events.keys.end(), {platform::keys::kSpecial, code});
        break;
      case kMouse:
        events.mouse = platform::MouseEvent{static_cast<uint16_t>(event[1]), event[2], event[3]};
        break;
      case kHidden:
        events.ending = Ending::hidden;
        break;
      default:
        break;
    }
  }
  return events;
}

void WebHost::present(const platform::Screen& screen) {
  std::vector<uint8_t> rgb;
  rgb.reserve(3 * screen.palette.size());
  for (const platform::Rgb& colour : screen.palette)
    rgb.insert(rgb.end(), {colour.r, colour.g, colour.b});
  cb_web_present(screen.pixels.data(), screen.width, screen.height, rgb.data(),
                 static_cast<int>(screen.palette.size()));
  presented_.remember(screen);
}

}  // namespace host
