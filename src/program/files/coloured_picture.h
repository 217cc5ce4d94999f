#pragma once

#include "state/book.h"

namespace files {

// Saves the picture area to FLNAMECOL; exit code 1 when it cannot be created, 2 when a
// write or the close fails.
void WRITECOLPIC(state::Book& b);
// Reads FLNAMECOL and draws it with its frame; a file that cannot be opened is reported.
void VESPRINTURE(state::Book& b);

}  // namespace files
