#pragma once

#include "flow/book.h"

namespace colouring {

// Appends the action at (CURX, CURY) with SELCOLOR and SELPATTERN (or the pencil code).
void TSAVEPIC(flow::Book& b);
// F6: redraws the picture and replays the log without its last two actions.
void TRESPIC(flow::Book& b);

}  // namespace colouring
