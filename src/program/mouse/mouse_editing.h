#pragma once

#include "state/book.h"

namespace mouse {

// One pass of the mouse loop: the left button's actions, then the right button's. Returns
// without waiting when no button is held, so the loop can look at the keyboard again.
// A held button does nothing twice: a fill at a point its press has painted, or a dot at
// the place of its press's last dot, is neither drawn nor recorded.
void mouse_pass(state::Book& b);
// The presses seen so far are over: the next pass that finds a button down starts afresh.
void forget_presses(state::Book& b);
// A left press on the picture: fills at (GRX, GRY), recorded, pointer hidden meanwhile;
// GRX is left on the stop pixel. The pixels painted are added to `painted` when given.
void MOUPICTURE(state::Book& b, platform::PixelSet* painted = nullptr);
// A left press in the colour column at (GRX, GRY): selects the swatch's colour.
void MOUCOLOR(state::Book& b);
// A left press in the pattern column: selects the pattern of GRY's row.
void MOUSTYLE(state::Book& b);

}  // namespace mouse
