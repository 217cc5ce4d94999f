#pragma once

struct SDL_Window;

namespace host {

// What the window host needs of the display connection beneath SDL: a descriptor to sleep
// on, and whether the connection is lost (the X server gone, as at logout). Xlib would end
// the process the moment it finds the connection broken; here that only marks it lost, so
// the run can still save the picture, which needs no display. Once lost() is true nothing
// may call SDL for the window again.
class DisplayConnection {
 public:
  // Watches the connection `window` lives on. Without an X11 connection (another video
  // driver) there is no descriptor and the connection is never seen lost.
  void watch(SDL_Window* window);
  // The connection's descriptor, readable when something has arrived; -1 when unknown.
  int descriptor() const { return descriptor_; }
  bool lost() const { return lost_; }

 private:
  static void on_lost(void* display, void* self);

  int descriptor_ = -1;
  bool lost_ = false;
};

}  // namespace host
