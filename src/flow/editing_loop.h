#pragma once

#include "flow/book.h"

namespace flow {

enum class PictureEnd {
  save,     // F10: the caller saves the picture
  abandon,  // Esc and a no to the finish question: a new pass, nothing saved
};

// Edits one picture until F10, or Esc and the finish question (a yes ends the program).
PictureEnd run_editing_loop(Book& b);

}  // namespace flow
