#pragma once

#include "state/book.h"

namespace colouring {

void CRTCURSOR(state::Book& b);
void MOVEPOINT(state::Book& b);
// From a menu: the arrow at (PREVX, PREVY) goes, the cursor shows at (LASTX, LASTY).
void picture_focus_entry(state::Book& b);
// F2 in the picture: the place is kept in LASTX, LASTY, the cursor goes, the arrow shows at
// the first row of the pattern menu.
void picture_focus_exit(state::Book& b);

// The key in ANSWER, read in the picture focus, through MOVEPOINT. A special key's 0x00 read
// hides the cursor and its code read shows it again; a single read that must leave the
// cursor shown (a typed character, which acts like the special key with its code) first
// hides it here, so exactly one cursor shows whenever a key is awaited. Enter, Esc and 0x00
// leave it hidden. `shown` tells whether it shows now; returns whether it shows afterwards.
bool picture_key(state::Book& b, bool shown);
// Back in the picture focus after F1, F5, F6 or F9, which leave the focus there: no arrow is
// put, and the cursor shows at (CURX, CURY) unless it still does.
void picture_focus_resume(state::Book& b, bool shown);
// Puts the cursor image at (CURX, CURY): shows it there, or takes it away.
void toggle_cursor(state::Book& b);

}  // namespace colouring
