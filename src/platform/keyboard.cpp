#include "platform/keyboard.h"

namespace platform {

Key Keyboard::READKEY() {
  while (buffer_.empty()) console_.poll(Wait::for_event);
  const Key ch = buffer_.front();
  buffer_.pop_front();
  return ch;
}

bool Keyboard::KEYPRESSED() {
  if (!buffer_.empty()) return true;
  console_.poll(Wait::one_frame);
  return !buffer_.empty();
}

}  // namespace platform
