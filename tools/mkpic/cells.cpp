/*
 * Splits a cell grid into connected pieces with one flood fill, which the two wrappers call with
 * opposite joining rules: background through sides only, lines through corners too. Two line cells
 * touching only at a corner thus count as one stroke, yet the background cells on the other
 * diagonal are not joined there.
 */
#include "mkpic/cells.h"

namespace mkpic {

Pieces pieces_of(const std::vector<uint8_t>& line, uint8_t kind, bool through_corners) {
  Pieces pieces;
  pieces.piece.assign(kCellCount, -1);
  std::vector<int> pending;
  for (int start = 0; start < kCellCount; ++start) {
    if (line[start] != kind || pieces.piece[start] >= 0) continue;
    const int id = static_cast<int>(pieces.size.size());
    pieces.size.push_back(0);
    pieces.first_cell.push_back(start);
    // A cell gets its number when pushed, not when popped, so none enters the stack twice.
    pieces.piece[start] = id;
    pending.push_back(start);
    while (!pending.empty()) {
      const int cell = pending.back();
      pending.pop_back();
      ++pieces.size[id];
      const int x = cell % kSide;
      const int y = cell / kSide;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if ((dx == 0 && dy == 0) || (!through_corners && dx != 0 && dy != 0)) continue;
          const int nx = x + dx;
          const int ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= kSide || ny >= kSide) continue;
          const int next = ny * kSide + nx;
          if (line[next] != kind || pieces.piece[next] >= 0) continue;
          pieces.piece[next] = id;
          pending.push_back(next);
        }
      }
    }
  }
  return pieces;
}

Pieces background_regions(const std::vector<uint8_t>& line) {
  return pieces_of(line, 0, false);
}

Pieces line_strokes(const std::vector<uint8_t>& line) {
  return pieces_of(line, 1, true);
}

}  // namespace mkpic
