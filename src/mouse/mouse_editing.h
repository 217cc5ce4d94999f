#pragma once

#include "state/book.h"

namespace mouse {

// One pass of the mouse loop: the left button's actions, then the right button's. Returns
// without waiting when no button is held, so the loop can look at the keyboard again.
void mouse_pass(state::Book& b);
// A left press in the colour column at (GRX, GRY): selects the swatch's colour.
void MOUCOLOR(state::Book& b);
// A left press in the pattern column: selects the pattern of GRY's row.
void MOUSTYLE(state::Book& b);

}  // namespace mouse
