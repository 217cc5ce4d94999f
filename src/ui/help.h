#pragma once

#include "flow/book.h"

namespace ui {

// The key hints below the pattern menu, for the current FIELD and layout.
void DHELP(flow::Book& b);
// F1: the help window until the next key, which is left in ANSWER.
void HELP(flow::Book& b);

}  // namespace ui
