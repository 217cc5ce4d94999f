#pragma once

// The flood fill's common case: a row that holds exactly the run of the row before it, with
// the border colour (or the screen's edge) just outside both ends. Such a row needs no run
// search, no work list and no join check: one pass to check it, one to paint it.

#include <cstdint>

#include "platform/visited_record.h"

namespace platform::exact_rows {

// The screen and the fill's state the rows are painted into; the screen's rows are `width`
// bytes apart.
struct Rows {
  uint8_t* pixels;
  int width;
  int height;
  VisitedRecord* visited;
  const uint64_t* tiles;  // the pattern's 8 rows, each one 8-pixel tile from column 0
  uint8_t stop;           // the border colour
  bool paint_first;       // no tile holds the border colour
};

// From row `from` on in direction `dir` (+1 or -1), paints and marks visited every row that
// holds exactly the unvisited run `left`..`right`, and returns the first row that does not
// (-1 or the height where the screen ends). That row is unmarked; where `paint_first`, the
// part of it checked may be painted.
// Rows outside `touched_top` to `touched_bottom` must hold no marks yet.
using Follow = int (*)(const Rows& rows, int from, int left, int right, int dir, int touched_top,
                       int touched_bottom);

// The fastest form the processor runs, chosen once.
Follow follow();

}  // namespace platform::exact_rows
