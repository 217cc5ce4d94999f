#pragma once

#include <vector>

#include "mkpic/cells.h"
#include "mkpic/checks.h"

namespace mkpic {

// The strokes of the bundled drawings, in cells; lines thinner than kThinStroke are
// thickened towards it.
inline constexpr int kBoldStroke = 4;
inline constexpr double kThinStroke = 2.5;

struct Cleanup {
  int strokes_removed = 0;  // stray line pieces turned into background
  int holes_filled = 0;     // background pieces too small to hit, made line
  double stroke = 0;        // how wide the lines were, in cells, on average
  bool thin = false;        // the lines were thinner than kThinStroke
  int widened_by = 0;       // cells added on each side of a thin line, where there is room
  Cells drawn;              // the lines as the picture has them, before any widening
};

// Removes line pieces and closes background holes of fewer than `speck` cells: the dust
// and pinholes a scan or a soft edge leaves.
Cleanup remove_specks(Cells& cells, int speck);

// Average width of the lines: twice their cells over the length of their edges.
double stroke_width(const Cells& cells);

// Cleans the line work and, when its lines are thinner than kThinStroke, takes instead the
// cells the lines cross (when `crossed` has them). Lines still thin then are thickened
// towards `bold` cells as far as the paper around them allows: a space between lines stays
// open and no region is cut in two or lost, and parts already bold are left as they are.
// `bold` 0 keeps the width.
Cleanup clean_lines(Cells& cells, const Cells& crossed, int speck, int bold);

// Makes line of every region smaller than `min_region` cells, which a child cannot fill;
// returns how many.
int fill_pockets(Cells& cells, int min_region);

// Closes the narrow gaps the checks marked: around each, the cells a pen three cells wide
// run along both sides of the gap would fill. Nothing else of the drawing changes.
void close_gaps(Cells& cells, const std::vector<Mark>& marks);

}  // namespace mkpic
