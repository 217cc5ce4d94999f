/*
 * Serves reads from a queue of keys and polls the host once that queue is empty. A poll hands over
 * the screen with the pointer state, then queues the keys, reports the mouse event and acts on an
 * ending, in that order, so keys arriving with a close request are read before the close key.
 */
#include "platform/keyboard.h"

#include "platform/graphics.h"
#include "platform/mouse_driver.h"

namespace platform {

// Closing the window ends the run with the code of a finished run.
constexpr int kClosedExit = 0;

Key Keyboard::READKEY() {
  while (buffer_.empty()) poll(Wait::for_event);
  const Key ch = buffer_.front();
  buffer_.pop_front();
  return ch;
}

bool Keyboard::KEYPRESSED() {
  if (!buffer_.empty()) return true;
  // Even after Wait::for_event the answer can be false, since a mouse event adds no key.
  poll(mouse_.buttons() != 0 ? Wait::one_frame : Wait::for_event);
  return !buffer_.empty();
}

void Keyboard::poll(Wait wait) {
  if (close_requested_ || hidden_) return deliver_close();
  Screen screen = graphics_.screen();
  screen.pointer_visible = mouse_.pointer_visible();
  screen.pointer_x = mouse_.pointer_x();
  screen.pointer_y = mouse_.pointer_y();
  const Events events = host_.poll(screen, wait);
  buffer_.insert(buffer_.end(), events.keys.begin(), events.keys.end());
  if (events.mouse) mouse_.report(events.mouse->condition, events.mouse->x, events.mouse->y);
  switch (events.ending) {
    case Events::Ending::none:
      return;
    case Events::Ending::close_requested:
      close_requested_ = true;
      return deliver_close();
    case Events::Ending::hidden:
      hidden_ = close_key_.has_value();
      if (hidden_) deliver_close();
      return;
    case Events::Ending::stop:
      throw Exit{events.exit_code};
  }
}

void Keyboard::deliver_close() {
  if (!close_key_ && close_requested_) throw Exit{kClosedExit};
  if (!close_key_) return;
  // Two entries: one READKEY returns the marker, the next the code.
  buffer_.push_back(keys::kSpecial);
  buffer_.push_back(*close_key_);
}

}  // namespace platform
