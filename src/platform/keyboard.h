#pragma once

#include <deque>
#include <optional>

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

  // A request to close the window ends the run at once with exit code 0, unless the program
  // has set a close key: then the request reaches the program as that special key, at every
  // read from then on without asking the host again, so the program can finish what it is
  // doing (save the picture) and end itself. Clearing the key with a request pending ends the
  // run at the next read. Leaving the page is the same, except that nothing ends: without a
  // close key it is forgotten, and clearing the key forgets it.
  void set_close_key(std::optional<Key> special) {
    close_key_ = special;
    if (!special) hidden_ = false;
  }
  bool close_requested() const { return close_requested_; }

 private:
  void poll(Wait wait);
  void deliver_close();

  Host& host_;
  const Graphics& graphics_;
  MouseDriver& mouse_;
  std::deque<Key> buffer_;
  std::optional<Key> close_key_;
  bool close_requested_ = false;
  bool hidden_ = false;
};

}  // namespace platform
