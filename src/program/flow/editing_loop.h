#pragma once

#include "flow/main_loop.h"

namespace flow {

// Edits one picture until F10 (the pass goes on to save it), or Esc and the finish question
// (a yes ends the program, a no ends the pass with nothing saved).
Pass run_editing_loop(Book& b);

}  // namespace flow
