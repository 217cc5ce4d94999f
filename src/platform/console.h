#pragma once

namespace platform {

// How long a poll may wait for an event before it returns.
enum class Wait {
  for_event,  // until something arrives: the program can do nothing until it does
  one_frame,  // at most one display frame: the program only tests for input
};

// Thrown from Console::poll when the run must end now (window closed, Ctrl-Break, an input
// script used up). It unwinds through the program to the host, which exits with the code.
struct HostStop {
  int exit_code;
};

// The host side of the emulated PC: the real screen and the real input. Implemented by each
// host (window, headless); called only by the platform devices, never by the program.
class Console {
 public:
  virtual ~Console() = default;

  // Called by INITGRAPH: show a screen of this size. False when there is no display.
  virtual bool open_screen(int width, int height) = 0;
  // Called by CLOSEGRAPH: the screen is no longer shown. Harmless when none is open.
  virtual void close_screen() = 0;
  // Presents the framebuffer if it changed since the last present, then hands any waiting
  // key and mouse events to the keyboard and the mouse driver (the mouse call-back runs
  // from here, synchronously). Waits as `wait` says when nothing is waiting. May throw
  // HostStop.
  virtual void poll(Wait wait) = 0;
};

}  // namespace platform
