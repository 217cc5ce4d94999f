#pragma once

#include "flow/book.h"

namespace mouse {

// One pass of the mouse loop: the left button's actions, then the right button's. Returns
// without waiting when no button is held, so the loop can look at the keyboard again.
void mouse_pass(flow::Book& b);
// A left press in the colour column at (GRX, GRY): selects the swatch's colour.
void MOUCOLOR(flow::Book& b);
// A left press in the pattern column: selects the pattern of GRY's row.
void MOUSTYLE(flow::Book& b);

}  // namespace mouse
