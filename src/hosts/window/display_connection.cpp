#include "window/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>

namespace host {
namespace {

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
}

void DisplayConnection::watch(SDL_Window* window) {
  descriptor_ = -1;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  descriptor_ = ConnectionNumber(display);
  XSetIOErrorHandler(report_loss);
  XSetIOErrorExitHandler(
      display, [](Display* d, void* self) { on_lost(d, self); }, this);
}

}  // namespace host
