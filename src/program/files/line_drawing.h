#pragma once

#include "state/book.h"

namespace files {

// Reads FLNAMEPIC and draws the line drawing with its frame; a file that cannot be opened
// is reported by ERROR. A read that fails later ends the program with its I/O code.
void PICTURE(state::Book& b);

}  // namespace files
