#pragma once

#include <cstdint>
#include <vector>

#include "platform/host.h"
#include "platform/presented_frame.h"

namespace host {

// The host of the page (emscripten): the screen on the page's canvas, keys and pointer
// events from the page (src/hosts/web/page.js queues them). A poll presents the screen when it
// changed, then gives every waiting key and at most one mouse event, so a press and a
// release never meet in one poll. With nothing waiting it gives the browser back its thread
// (ASYNCIFY) until the next event comes, or for one frame at most when asked: no timer runs
// while the book waits for an event. The page being left comes as the hidden ending. A frame
// is presented only when a pixel or a colour differs from the one presented before.
class WebHost : public platform::Host {
 public:
  bool open_screen(int width, int height) override;
  void close_screen() override;
  platform::Events poll(const platform::Screen& screen, platform::Wait wait) override;

 private:
  platform::Events take_events();
  void present(const platform::Screen& screen);

  bool open_ = false;
  platform::PresentedFrame presented_;
  int pointer_shown_ = -1;
};

}  // namespace host
