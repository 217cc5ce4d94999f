#pragma once

#include <array>
#include <vector>

#include "mkpic/cells.h"

namespace mkpic {

// The cell rows under the screen's middle row, VGA then CGA: the program takes the
// frame's colour from the lines it finds there.
inline constexpr std::array<int, 2> kFrameColourRows{119, 98};

struct Spot {
  int x = 0;
  int y = 0;
};

struct SmallRegion {
  Spot at;
  int cells = 0;
};

// One region whose parts are joined only through a gap of one or two cells.
struct Leak {
  Spot first;   // in the largest part
  Spot second;  // in the next largest
  Spot gap;
  int parts = 0;
};

// What each cell of the preview shows beside lines and background.
enum class Mark : uint8_t { none, small_region, gap, corner };

struct Findings {
  int regions = 0;
  std::vector<SmallRegion> small_regions;
  std::vector<Leak> leaks;
  std::vector<Spot> corners;  // lines that touch only at a corner
  std::vector<int> rows_without_line;
  std::vector<Mark> marks = std::vector<Mark>(kCellCount, Mark::none);

  bool clean() const {
    return small_regions.empty() && leaks.empty() && corners.empty() && rows_without_line.empty();
  }
};

// Looks for what would trouble a child: regions of fewer than `min_region` cells, regions
// that run into each other through a narrow gap, lines joined only at corners, and
// middle rows without the line the frame takes its colour from.
Findings check(const Cells& cells, int min_region);

}  // namespace mkpic
