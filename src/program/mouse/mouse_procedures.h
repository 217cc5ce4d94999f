#pragma once

#include <cstdint>

#include "platform/mouse_driver.h"
#include "state/book.h"

namespace mouse {

void MOUSHOWMOUSE(state::Book& b);
void HIDEMOUSE(state::Book& b);
// Hides the pointer and resets the driver, so that no call-back stays installed.
void MOUSEEND(state::Book& b);
void MOUISETEVENTHANDLER(state::Book& b, uint16_t mask, platform::MouseCallback handler);
// The call-back entry given to the driver; context is the Book.
void ASMHAND(void* context, uint16_t condition, uint16_t buttons, uint16_t x, uint16_t y);
void MOUEVHANDLER(state::Book& b, uint16_t condition, uint16_t buttons, uint16_t x, uint16_t y);

}  // namespace mouse
