#pragma once

#include <cstdint>

#include "flow/book.h"
#include "platform/mouse_driver.h"

namespace mouse {

void MOUSHOWMOUSE(flow::Book& b);
void HIDEMOUSE(flow::Book& b);
// Hides the pointer and resets the driver, so that no call-back stays installed.
void MOUSEEND(flow::Book& b);
void MOUISETEVENTHANDLER(flow::Book& b, uint16_t mask, platform::MouseCallback handler);
// The call-back entry given to the driver; context is the Book.
void ASMHAND(void* context, uint16_t condition, uint16_t buttons, uint16_t x, uint16_t y);
void MOUEVHANDLER(flow::Book& b, uint16_t condition, uint16_t buttons, uint16_t x, uint16_t y);

}  // namespace mouse
