#pragma once

#include "common/png_file.h"
#include "mkpic/cells.h"

namespace mkpic {

// Which part of the picture is the line work.
enum class Ink {
  automatic,  // dark lines on a light ground, or light on dark, whichever the ground is
  dark,       // lines darker than the paper, in any colour; transparent is paper
  light,      // light lines on a dark ground
  painted,    // whatever is painted on a transparent sheet
};

// Where the picture lies in the cells: it is fitted keeping its shape and centred.
struct Placement {
  int left = 0;
  int top = 0;
  int across = kSide;
  int down = kSide;
};

struct TraceResult {
  Cells cells;
  Cells crossed;             // with thin_lines, also every cell a line crosses; else empty
  Ink ink = Ink::automatic;  // the ink used, never automatic
  Placement placed;
};

// Makes a line of every cell whose share of ink reaches `threshold` (0 to 1). Ink is
// measured against the paper and the tone of the lines, so grey or coloured lines and
// tinted paper count as black on white. With `thin_lines`, `crossed` also holds every cell
// that a line thinner than a cell crosses, however little of it the line covers.
TraceResult trace(const tools::RgbaImage& picture, Ink ink, double threshold,
                  bool thin_lines = true);

}  // namespace mkpic
