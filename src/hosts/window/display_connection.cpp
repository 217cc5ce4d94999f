#include "window/display_connection.h"

#include <unistd.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>

namespace host {
namespace {

// How long the run may go on once the display is gone: time enough to save the picture. A
// call into SDL that was waiting for the display when it went never returns, and the
// process must not be left spinning in it: the alarm's default action ends it.
constexpr unsigned kLastSeconds = 10;

// Called first for every connection that breaks; the exit handler of the connection follows.
int report_loss(Display*) {
  std::fprintf(stderr, "colourbook: the display went away\n");
  return 0;
}

}  // namespace

void DisplayConnection::on_lost(void*, void* self) {
  // Xlib returns to its caller when this returns, and gives up at once on every later call
  // for the connection.
  static_cast<DisplayConnection*>(self)->lost_ = true;
  ::alarm(kLastSeconds);
}

void DisplayConnection::watch(SDL_Window* window) {
  display_ = nullptr;
  window_ = 0;
  descriptor_ = -1;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  display_ = display;
  window_ = info.info.x11.window;
  descriptor_ = ConnectionNumber(display);
  XSetIOErrorHandler(report_loss);
  XSetIOErrorExitHandler(
      display, [](Display* d, void* self) { on_lost(d, self); }, this);
}

void DisplayConnection::hide(SDL_Window* window) const {
  if (display_ == nullptr) return SDL_HideWindow(window);
  if (lost_) return;
  Display* display = static_cast<Display*>(display_);
  XWithdrawWindow(display, window_, DefaultScreen(display));
  XFlush(display);
}

void DisplayConnection::show(SDL_Window* window) const {
  if (display_ == nullptr) return SDL_ShowWindow(window);
  if (lost_) return;
  Display* display = static_cast<Display*>(display_);
  XMapRaised(display, window_);
  XFlush(display);
}

}  // namespace host
