#pragma once

// The flood fill's rows of several runs (a region strewn with dots, a shape round a hole):
// a row whose runs each lie under a visited pixel of the row before, inside the stretch that
// row's runs span, is settled with masks of whole 64-pixel words instead of a work-list
// segment per run.

#include "platform/exact_rows.h"

namespace platform::segment_rows {

// Where the rows stopped: the first row not settled, `y` (-1 or the height where the screen
// ends), and the stretch `left` to `right` of the row before it that its runs span. When
// `single`, that row holds just that one run.
struct Stop {
  int y, left, right;
  bool single;
};

// Told of the stretches of rows already settled that a later row's runs reach past and
// that hold more than border: they are to be looked at from the other side.
class Backs {
 public:
  // Row `y` from `left` to `right`; every row settled so far lies between `y` and `from`.
  virtual void push(int y, int left, int right) = 0;

 protected:
  ~Backs() = default;
};

// From the row after `from` on in direction `dir`, settles every row that holds a run
// under the stretch `left`..`right` of the row before, each run under a visited pixel of it
// and none visited: paints its runs and marks them visited. Row `from`
// must hold only border and visited pixels from `left` to `right`, with runs ending at
// both. The screen's width is a multiple of 64.
using Follow = Stop (*)(const exact_rows::Rows& rows, Backs& backs, int from, int left, int right,
                        int dir);

// The fastest form the processor runs, chosen once.
Follow follow();

}  // namespace platform::segment_rows
