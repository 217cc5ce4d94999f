#pragma once

#include <cstdint>

#include "platform/host.h"

namespace platform {

class Graphics;

// The installed event call-back: condition bits of the event, button state, and the
// pointer position in driver coordinates. `context` is what was given at installation.
using MouseCallback = void (*)(void* context, uint16_t condition, uint16_t buttons, uint16_t x,
                               uint16_t y);

// The resident mouse driver: functions 0, 1, 2 and 12. Driver coordinates: VGA x 0..639,
// y 0..479; CGA x 0..639 (twice the pixel column), y 0..199. The keyboard reports the
// host's events; the installed call-back runs synchronously inside report(), that is
// inside READKEY or KEYPRESSED.
class MouseDriver {
 public:
  // A report's condition is mouse_events bits (host.h); the buttons held are these.
  static constexpr uint16_t kLeftButton = 1, kRightButton = 2;

  explicit MouseDriver(const Graphics& graphics) : graphics_(graphics) {}

  void reset();  // function 0: pointer hidden (counter back to -1), call-back removed
  void show();   // function 1: one show; visible once shows catch up with hides
  void hide();   // function 2
  void set_event_handler(uint16_t mask, MouseCallback callback, void* context);  // 12

  // An event at screen pixel (x, y). Converts to driver coordinates, keeps the
  // button state, and calls the call-back when `condition` meets its mask.
  void report(uint16_t condition, int x, int y);
  bool pointer_visible() const { return counter_ >= 0; }
  bool handler_installed() const { return callback_ != nullptr; }
  // The buttons held now (kLeftButton, kRightButton bits).
  uint16_t buttons() const { return buttons_; }
  // The pointer's screen pixel.
  int pointer_x() const { return x_; }
  int pointer_y() const { return y_; }

 private:
  const Graphics& graphics_;
  int counter_ = -1;
  uint16_t mask_ = 0;
  MouseCallback callback_ = nullptr;
  void* context_ = nullptr;
  uint16_t buttons_ = 0;
  int x_ = 0;
  int y_ = 0;
};

}  // namespace platform
