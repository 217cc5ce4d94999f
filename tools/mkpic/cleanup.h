#pragma once

#include "mkpic/cells.h"

namespace mkpic {

struct Cleanup {
  int strokes_removed = 0;  // stray line pieces turned into background
  int holes_filled = 0;     // background pieces too small to hit, made line
};

// Removes line pieces and closes background holes of fewer than `speck` cells: the dust
// and pinholes a scan or a soft edge leaves.
Cleanup remove_specks(Cells& cells, int speck);

}  // namespace mkpic
