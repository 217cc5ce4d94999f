#pragma once

#include "common/png_file.h"
#include "mkpic/cells.h"

namespace mkpic {

// Which part of the picture is the line work.
enum class Ink {
  automatic,  // painted parts on a mostly transparent sheet, else the minority tone
  dark,       // dark lines on a light ground
  light,      // light lines on a dark ground
  painted,    // whatever is painted on a transparent sheet
};

struct TraceResult {
  Cells cells;
  Ink ink = Ink::automatic;  // the ink used, never automatic
};

// Fits the picture into the cells keeping its shape, centred, padded with background,
// and makes a line of every cell whose share of ink reaches `threshold` (0 to 1).
TraceResult trace(const tools::RgbaImage& picture, Ink ink, double threshold);

}  // namespace mkpic
