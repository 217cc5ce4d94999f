#pragma once

#include "state/book.h"

namespace colouring {

// Appends the action at (CURX, CURY) with SELCOLOR and SELPATTERN (or the pencil code).
void TSAVEPIC(state::Book& b);
// F6: redraws the picture and replays the log without its last two actions.
void TRESPIC(state::Book& b);

}  // namespace colouring
