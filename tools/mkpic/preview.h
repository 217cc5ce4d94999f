#pragma once

#include "common/png_file.h"
#include "mkpic/cells.h"
#include "mkpic/checks.h"

namespace mkpic {

// The drawing as the VGA shows it (cells of 2 x 2 pixels in the frame), with what would
// trouble a child marked: small regions light red, narrow gaps yellow, corner-only
// contacts light magenta.
tools::IndexedImage preview(const Cells& cells, const Findings& found);

}  // namespace mkpic
