#pragma once

#include "flow/book.h"

namespace colouring {

// Enter in the picture focus: fills at the cursor (CURX, CURY), recorded, and shows the
// cursor again.
void keyboard_fill(flow::Book& b);
// A left press on the picture: fills at (GRX, GRY), recorded, pointer hidden meanwhile.
void MOUPICTURE(flow::Book& b);
// A replayed fill at (CURX, CURY), not recorded.
void replay_fill(flow::Book& b);
// The 2 x 2 pencil dot whose bottom-right pixel is (x, y); recorded from CURX, CURY first
// when `recorded`.
void pencil_dot(flow::Book& b, int16_t x, int16_t y, bool recorded);

}  // namespace colouring
