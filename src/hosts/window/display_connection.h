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

  // Takes the window off the screen, or puts it back, without waiting for the display to
  // answer: SDL waits for the answer, for ever once the display is gone. SDL's own calls
  // where there is no X11 connection.
  void hide(SDL_Window* window) const;
  void show(SDL_Window* window) const;

 private:
  static void on_lost(void* display, void* self);

  void* display_ = nullptr;
  unsigned long window_ = 0;
  int descriptor_ = -1;
  bool lost_ = false;
};

}  // namespace host
