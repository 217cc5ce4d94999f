#include "mkpic/cleanup.h"

namespace mkpic {
namespace {

// Turns every cell of a piece smaller than `speck` into `to`.
int recolour_small(Cells& cells, const Pieces& pieces, int speck, uint8_t to) {
  int recoloured = 0;
  for (int size : pieces.size) recoloured += size < speck ? 1 : 0;
  if (recoloured == 0) return 0;
  for (int cell = 0; cell < kCellCount; ++cell) {
    const int piece = pieces.piece[cell];
    if (piece >= 0 && pieces.size[piece] < speck) cells.line[cell] = to;
  }
  return recoloured;
}

}  // namespace

Cleanup remove_specks(Cells& cells, int speck) {
  Cleanup done;
  done.strokes_removed = recolour_small(cells, line_strokes(cells.line), speck, 0);
  done.holes_filled = recolour_small(cells, background_regions(cells.line), speck, 1);
  return done;
}

}  // namespace mkpic
