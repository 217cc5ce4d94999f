#pragma once

#include <cstdint>

#include "platform/console.h"
#include "platform/pc.h"

namespace host {

// The console of the page (emscripten): the screen on the page's canvas, keys and pointer
// events from the page (src/host/web/page.js queues them). A poll presents the screen when it
// changed, then hands over every waiting key and at most one mouse event, so a press and a
// release never meet in one poll. With nothing waiting it gives the browser back its thread
// (ASYNCIFY) until the next event comes, or for one frame at most when asked: no timer runs
// while the book waits for an event.
class WebHost : public platform::Console {
 public:
  void attach(platform::Pc& pc) { pc_ = &pc; }

  bool open_screen(int width, int height) override;
  void close_screen() override {}
  void poll(platform::Wait wait) override;

 private:
  bool take_events();
  void present();

  platform::Pc* pc_ = nullptr;
  uint64_t presented_ = 0;
  bool shown_ = false;
  int pointer_shown_ = -1;
};

}  // namespace host
