#pragma once

#include <cstdint>
#include <deque>

#include "platform/console.h"

namespace platform {

using Key = uint8_t;

// The key codes the program compares with (after the 0x00 of a special key).
namespace keys {
inline constexpr Key kSpecial = 0x00;
inline constexpr Key kEnter = 0x0D;
inline constexpr Key kEsc = 0x1B;
inline constexpr Key kF1 = 0x3B;
inline constexpr Key kF2 = 0x3C;
inline constexpr Key kF3 = 0x3D;
inline constexpr Key kF4 = 0x3E;
inline constexpr Key kF5 = 0x3F;
inline constexpr Key kF6 = 0x40;
inline constexpr Key kF7 = 0x41;
inline constexpr Key kF8 = 0x42;
inline constexpr Key kF9 = 0x43;
inline constexpr Key kF10 = 0x44;
inline constexpr Key kUp = 0x48;
inline constexpr Key kLeft = 0x4B;
inline constexpr Key kRight = 0x4D;
inline constexpr Key kDown = 0x50;
}  // namespace keys

// The keyboard buffer: one 8-bit character at a time; a special key is 0x00 then its code.
// The host pushes; the program reads.
class Keyboard {
 public:
  explicit Keyboard(Console& console) : console_(console) {}

  // Waits for a character and returns it; polls the console until one is buffered.
  Key READKEY();
  // True when a character is buffered; otherwise makes one poll that waits at most a frame.
  bool KEYPRESSED();

  void push(Key ch) { buffer_.push_back(ch); }
  void push_special(Key code) {
    buffer_.push_back(keys::kSpecial);
    buffer_.push_back(code);
  }
  // Ctrl-Break empties the buffer.
  void clear() { buffer_.clear(); }

 private:
  Console& console_;
  std::deque<Key> buffer_;
};

}  // namespace platform
