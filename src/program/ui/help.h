#pragma once

#include "state/book.h"

namespace ui {

// The key hints below the pattern menu, for the current FIELD and layout.
void DHELP(state::Book& b);
// F1: the help window until the next key, which is left in ANSWER.
void HELP(state::Book& b);

}  // namespace ui
