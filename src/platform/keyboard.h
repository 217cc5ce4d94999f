#pragma once

#include <deque>

#include "platform/host.h"

namespace platform {

class Graphics;
class MouseDriver;

// The keyboard buffer: one 8-bit character at a time; a special key is 0x00 then its code.
// The program reads it; when it is empty the keyboard polls the host, which is the only way
// input reaches the PC: keys go into the buffer, a mouse event to the driver (whose
// call-back runs from inside READKEY or KEYPRESSED), and an ending throws Exit.
class Keyboard {
 public:
  Keyboard(Host& host, const Graphics& graphics, MouseDriver& mouse)
      : host_(host), graphics_(graphics), mouse_(mouse) {}

  // Waits for a character and returns it; polls the host until one is buffered.
  Key READKEY();
  // True when a character is buffered; otherwise makes one poll and then answers. The poll
  // waits at most a frame while a mouse button is held (the program repeats the button's
  // action), and for the next event while none is, so a program that only waits spins
  // nothing.
  bool KEYPRESSED();

 private:
  void poll(Wait wait);

  Host& host_;
  const Graphics& graphics_;
  MouseDriver& mouse_;
  std::deque<Key> buffer_;
};

}  // namespace platform
