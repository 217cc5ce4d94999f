/*
 * Keeps the pointer, button and call-back state. report() stores the clamped position and the
 * buttons before it calls out, so a call-back that asks the driver sees the state after the event.
 */
#include "platform/mouse_driver.h"

#include "platform/graphics.h"

namespace platform {

void MouseDriver::reset() {
  counter_ = -1;
  mask_ = 0;
  callback_ = nullptr;
  context_ = nullptr;
}

void MouseDriver::show() {
  // Shows don't accumulate above 0, but hides do: two hides from 0 give -2, and two shows are then
  // needed.
  if (counter_ < 0) ++counter_;
}

void MouseDriver::hide() {
  --counter_;
}

void MouseDriver::set_event_handler(uint16_t mask, MouseCallback callback, void* context) {
  mask_ = mask;
  callback_ = callback;
  context_ = context;
}

void MouseDriver::report(uint16_t condition, int x, int y) {
  x_ = x < 0 ? 0 : (x > graphics_.GETMAXX() ? graphics_.GETMAXX() : x);
  y_ = y < 0 ? 0 : (y > graphics_.GETMAXY() ? graphics_.GETMAXY() : y);
  if (condition & mouse_events::kLeftPress) buttons_ |= kLeftButton;
  if (condition & mouse_events::kLeftRelease) buttons_ &= static_cast<uint16_t>(~kLeftButton);
  if (condition & mouse_events::kRightPress) buttons_ |= kRightButton;
  if (condition & mouse_events::kRightRelease) buttons_ &= static_cast<uint16_t>(~kRightButton);
  if (callback_ == nullptr || (condition & mask_) == 0) return;
  // On a screen 320 wide, column 160 is passed on as 320; x_ itself stays in pixels.
  const int scale = graphics_.width() < 640 ? 2 : 1;
  callback_(context_, condition, buttons_, static_cast<uint16_t>(x_ * scale),
            static_cast<uint16_t>(y_));
}

}  // namespace platform
