/*
 * Joins the program's devices to a browser page through the cb_web functions. Each poll sends the
 * page what has changed, then takes queued events, and only when there are none gives the browser
 * time and looks once more. A poll can therefore end without input.
 */
#include "host/web_host.h"

#include <array>
#include <vector>

// The page's side, in src/host/web/web_library.js.
extern "C" {
void cb_web_open_screen(int width, int height);
void cb_web_present(const uint8_t* pixels, int width, int height, const uint8_t* rgb, int colours);
// Fills four numbers, the kind first; 0 means the queue is empty.
int cb_web_next_event(int32_t* event);
void cb_web_wait(int timeout_ms);  // returns to the browser until an event; -1: no timeout
void cb_web_pointer_shown(int shown);
}

namespace host {
namespace {

using platform::MouseDriver;

// One display frame: how long a poll that only tests for a key may give the browser.
constexpr int kFrameMs = 16;

// What page.js queues, four numbers each.
enum EventKind : int32_t { kCharacter = 1, kSpecialKey = 2, kMouse = 3 };

}  // namespace

bool WebHost::open_screen(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  cb_web_open_screen(width, height);
  shown_ = false;
  // Neither 0 nor 1, so the next poll is sure to tell the page about the pointer.
  pointer_shown_ = -1;
  return true;
}

void WebHost::poll(platform::Wait wait) {
  const int shown = pc_->mouse.pointer_visible() ? 1 : 0;
  if (shown != pointer_shown_) cb_web_pointer_shown(shown);
  pointer_shown_ = shown;
  // The picture is sent once after opening, then only when its generation differs from the one
  // last sent.
  if (!shown_ || pc_->graphics.generation() != presented_) present();
  if (take_events()) return;
  cb_web_wait(wait == platform::Wait::for_event ? -1 : kFrameMs);
  take_events();
}

bool WebHost::take_events() {
  bool took = false;
  std::array<int32_t, 4> event{};
  while (cb_web_next_event(event.data()) != 0) {
    took = true;
    const auto code = static_cast<uint8_t>(event[1]);
    switch (event[0]) {
      case kCharacter:
        pc_->keyboard.push(code);
        break;
      case kSpecialKey:
        pc_->keyboard.push_special(code);
        break;
      case kMouse:
        pc_->mouse.report(static_cast<uint16_t>(event[1]), event[2], event[3]);
        // Stops at a mouse event, so later events wait for another poll and mouse reports reach
        // the driver one a poll. Keys queued before it are taken in the same poll.
        return true;
      default:
        break;
    }
  }
  return took;
}

// Flattens the palette to three bytes a colour for the page, then notes the generation so that
// poll can skip an unchanged picture.
void WebHost::present() {
  const platform::Graphics& gr = pc_->graphics;
  std::vector<uint8_t> rgb;
  for (const platform::Rgb& colour : gr.palette())
    rgb.insert(rgb.end(), {colour.r, colour.g, colour.b});
  cb_web_present(gr.pixels().data(), gr.width(), gr.height(), rgb.data(),
                 static_cast<int>(rgb.size() / 3));
  presented_ = gr.generation();
  shown_ = true;
}

}  // namespace host
