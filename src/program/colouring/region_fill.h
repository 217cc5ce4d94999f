#pragma once

#include "state/book.h"

namespace colouring {

// Every fill reads the colour at its point, scans right to the first pixel of another
// colour and floods from just left of it (two left for the mouse), bounded by that pixel's
// colour. A scan that meets no other colour before the screen's last column fills nothing.

// Enter in the picture focus: fills at the cursor (CURX, CURY), recorded, and shows the
// cursor again.
void keyboard_fill(state::Book& b);
// The fill at (x, y) without its bookkeeping: reads the point's colour, scans and floods
// from `seed_offset` left of the stop pixel. Returns the stop column; the pixels painted are
// added to `painted` when given.
int point_fill(state::Book& b, int x, int y, int seed_offset, platform::PixelSet* painted);
// A replayed fill at (CURX, CURY), not recorded; CURX is left on the stop pixel.
void replay_fill(state::Book& b);
// The 2 x 2 pencil dot whose bottom-right pixel is (x, y); recorded from CURX, CURY first
// when `recorded`.
void pencil_dot(state::Book& b, int16_t x, int16_t y, bool recorded);

}  // namespace colouring
