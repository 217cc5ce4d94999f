#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/palettes.h"

// The contract between the emulated PC and the machine it runs on. A host (a window, a
// headless script, a web page) implements Host and nothing else; only the platform devices
// call it, never the program. The devices pull: they ask the host for what has arrived and
// hand it the screen to present. A host keeps no pointer into the devices and never calls
// them.
namespace platform {

using Key = uint8_t;

// The key codes the program compares with. A special key reaches the keyboard buffer as
// kSpecial followed by its code.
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

// Condition bits of a mouse event, as the mouse driver's call-back receives them.
namespace mouse_events {
inline constexpr uint16_t kMove = 1, kLeftPress = 2, kLeftRelease = 4, kRightPress = 8,
                          kRightRelease = 16;
}  // namespace mouse_events

using formats::Rgb;

// Ends the run with this exit code. Thrown by the program and by the devices, caught once
// at the top of the run, so every way out unwinds through the devices.
struct Exit {
  int code;
};

// What the screen shows now. Valid only during the call it is handed to.
struct Screen {
  int width = 0, height = 0;
  std::span<const uint8_t> pixels;  // row by row, one colour number a pixel
  std::span<const Rgb> palette;     // colour number -> colour
  uint64_t generation = 0;          // changes whenever a pixel or the palette may have
  bool pointer_visible = false;     // the mouse pointer, at a screen pixel
  int pointer_x = 0, pointer_y = 0;
};

// A press, release or movement at a screen pixel (x, y). A movement may be merged into a
// press or release at a new place.
struct MouseEvent {
  uint16_t condition;  // mouse_events bits
  int x, y;
};

// What one poll found, delivered in this order: the keys into the keyboard buffer, then the
// mouse event to the driver, then the ending.
struct Events {
  enum class Ending {
    none,
    close_requested,  // the user closed the window: the run ends as the program sees fit
    hidden,           // the user left the page: the program may save, the run goes on
    stop,             // end the run now with exit_code (Ctrl-Break, a script used up)
  };
  std::vector<Key> keys;
  std::optional<MouseEvent> mouse;
  Ending ending = Ending::none;
  int exit_code = 0;
};

// How long a poll may wait when nothing has arrived.
enum class Wait {
  for_event,  // until something arrives: the program can do nothing before it does
  one_frame,  // at most one display frame (about 16 ms): the program repeats an action
};

class Host {
 public:
  virtual ~Host() = default;

  // Called by INITGRAPH: show a screen of this size. False when there is no display.
  virtual bool open_screen(int width, int height) = 0;
  // Called by CLOSEGRAPH: the screen is no longer shown. Harmless when none is open.
  virtual void close_screen() = 0;
  // Called by the keyboard whenever the program waits for or tests for input, and at no
  // other time: nothing the program draws is seen before it. Presents `screen` when it
  // differs from what is shown, then returns what has arrived, waiting as `wait` says when
  // nothing has (an empty Events when the wait ends with nothing). A host that must wait
  // for the next event asynchronously (a web page) suspends here.
  virtual Events poll(const Screen& screen, Wait wait) = 0;
};

}  // namespace platform
