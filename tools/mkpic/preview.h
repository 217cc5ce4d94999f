#pragma once

#include "common/png_file.h"
#include "mkpic/cells.h"
#include "mkpic/checks.h"

namespace mkpic {

// The drawing as the VGA shows it (cells of 2 x 2 pixels in the frame), with what would
// trouble a child marked: small regions light red, narrow gaps yellow, corner-only
// contacts light magenta.
tools::IndexedImage preview(const Cells& cells, const Findings& found);

// The same picture with the lines black and every region in a colour of its own (after 255
// regions the colours come round again), so a pocket or a leak stands out.
tools::IndexedImage regions_picture(const Cells& cells);

}  // namespace mkpic
