#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/picture_files.h"

namespace mkpic {

// A drawing is as many cells a side as the CGA's picture area has pixels; the VGA shows a
// cell as 2 x 2 pixels.
inline constexpr int kSide = formats::kCgaPictureSide;
inline constexpr int kCellCount = kSide * kSide;

// One byte a cell, row after row from the top left: 1 where a line is, 0 for the
// background a child colours.
struct Cells {
  std::vector<uint8_t> line = std::vector<uint8_t>(kCellCount, 0);

  bool at(int x, int y) const { return line[static_cast<size_t>(y * kSide + x)] != 0; }
};

// Connected pieces of cells of one kind, each cell carrying the number of its piece
// (-1 for cells of the other kind).
struct Pieces {
  std::vector<int> piece;
  std::vector<int> size;        // cells in each piece
  std::vector<int> first_cell;  // the piece's first cell in row order
};

// The pieces of the cells equal to `kind`, joined through corners too when asked.
Pieces pieces_of(const std::vector<uint8_t>& grid, uint8_t kind, bool through_corners);
// The background pieces a 4-connected fill reaches: what a child can colour at one click.
Pieces background_regions(const std::vector<uint8_t>& line);
// The line pieces, joined through corners too: the strokes of the drawing.
Pieces line_strokes(const std::vector<uint8_t>& line);

}  // namespace mkpic
