#pragma once

#include <string>

#include "mkpic/cells.h"
#include "mkpic/trace.h"

namespace mkpic {

// A colouring page has a few regions a child can colour, none of them nearly all of the
// picture, and more paper than line. The bundled drawings' outsides reach 72 %.
inline constexpr int kFewestRegions = 4;
inline constexpr double kLargestRegionShare = 0.9;
inline constexpr double kMostLineShare = 0.5;

struct PageKind {
  int regions = 0;           // regions of at least min_region cells
  double largest_share = 0;  // of the picture, the largest region's part
  double line_share = 0;     // of the picture, the lines' part
  bool line_art = false;
};

// Judges only the cells the picture covers, not the bands that centre a wide one.
PageKind judge_page(const Cells& cells, const Placement& placed, int min_region);

}  // namespace mkpic
