#include "mkpic/checks.h"

#include <algorithm>

namespace mkpic {
namespace {

size_t index(int x, int y) {
  return static_cast<size_t>(y * kSide + x);
}

// The frame lies all around the cells, so outside counts as line.
bool set_or_outside(const std::vector<uint8_t>& grid, int x, int y) {
  return x < 0 || y < 0 || x >= kSide || y >= kSide || grid[index(x, y)] != 0;
}

// Morphological closing with a 3 x 3 square: gaps of one or two cells between lines
// become line, everything else stays as it was.
std::vector<uint8_t> close_gaps(const std::vector<uint8_t>& line) {
  std::vector<uint8_t> grown(kCellCount, 0);
  std::vector<uint8_t> closed(kCellCount, 0);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      bool any = false;
      for (int dy = -1; dy <= 1 && !any; ++dy) {
        for (int dx = -1; dx <= 1 && !any; ++dx) any = set_or_outside(line, x + dx, y + dy);
      }
      grown[index(x, y)] = any ? 1 : 0;
    }
  }
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      bool all = true;
      for (int dy = -1; dy <= 1 && all; ++dy) {
        for (int dx = -1; dx <= 1 && all; ++dx) all = set_or_outside(grown, x + dx, y + dy);
      }
      closed[index(x, y)] = all ? 1 : 0;
    }
  }
  return closed;
}

Spot spot_of(int cell) {
  return {cell % kSide, cell / kSide};
}

void find_small_regions(const Pieces& regions, int min_region, Findings& found) {
  for (size_t r = 0; r < regions.size.size(); ++r) {
    if (regions.size[r] >= min_region) continue;
    found.small_regions.push_back({spot_of(regions.first_cell[r]), regions.size[r]});
  }
  for (int cell = 0; cell < kCellCount; ++cell) {
    const int r = regions.piece[cell];
    if (r >= 0 && regions.size[r] < min_region) found.marks[cell] = Mark::small_region;
  }
}

void find_leaks(const Cells& cells, const Pieces& regions, int min_region, Findings& found) {
  const std::vector<uint8_t> closed = close_gaps(cells.line);
  const Pieces parts = background_regions(closed);
  auto big = [&](int part) { return part >= 0 && parts.size[part] >= min_region; };

  // Every part lies inside one region; a region holding two big parts leaks.
  std::vector<std::vector<int>> big_parts(regions.size.size());
  for (size_t p = 0; p < parts.size.size(); ++p) {
    if (!big(static_cast<int>(p))) continue;
    big_parts[regions.piece[parts.first_cell[p]]].push_back(static_cast<int>(p));
  }
  std::vector<int> first_gap(regions.size.size(), -1);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const size_t cell = index(x, y);
      const int region = regions.piece[cell];
      if (region < 0 || closed[cell] == 0 || big_parts[region].size() < 2) continue;
      int seen = -1;
      bool between = false;
      for (int dy = -2; dy <= 2 && !between; ++dy) {
        for (int dx = -2; dx <= 2 && !between; ++dx) {
          const int nx = x + dx;
          const int ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= kSide || ny >= kSide) continue;
          const int part = parts.piece[index(nx, ny)];
          if (!big(part)) continue;
          if (seen >= 0 && part != seen) between = true;
          seen = part;
        }
      }
      if (!between) continue;
      found.marks[cell] = Mark::gap;
      if (first_gap[region] < 0) first_gap[region] = static_cast<int>(cell);
    }
  }
  for (size_t r = 0; r < regions.size.size(); ++r) {
    std::vector<int>& list = big_parts[r];
    if (list.size() < 2) continue;
    std::sort(list.begin(), list.end(),
              [&](int a, int b) { return parts.size[a] > parts.size[b]; });
    const int gap = first_gap[r] >= 0 ? first_gap[r] : regions.first_cell[r];
    found.leaks.push_back({spot_of(parts.first_cell[list[0]]), spot_of(parts.first_cell[list[1]]),
                           spot_of(gap), static_cast<int>(list.size())});
  }
}

// A 4-connected fill does not pass two lines that meet only at a corner, but one that
// also moves diagonally does, and the eye does not see them as closed.
void find_corners(const Cells& cells, Findings& found) {
  for (int y = 0; y + 1 < kSide; ++y) {
    for (int x = 0; x + 1 < kSide; ++x) {
      const bool a = cells.at(x, y);
      const bool b = cells.at(x + 1, y);
      const bool c = cells.at(x, y + 1);
      const bool d = cells.at(x + 1, y + 1);
      if (!((a && d && !b && !c) || (b && c && !a && !d))) continue;
      found.corners.push_back({x, y});
      for (int dy = 0; dy <= 1; ++dy) {
        for (int dx = 0; dx <= 1; ++dx) {
          if (!cells.at(x + dx, y + dy)) found.marks[index(x + dx, y + dy)] = Mark::corner;
        }
      }
    }
  }
}

}  // namespace

Findings check(const Cells& cells, int min_region) {
  Findings found;
  const Pieces regions = background_regions(cells.line);
  found.regions = static_cast<int>(regions.size.size());
  find_small_regions(regions, min_region, found);
  find_leaks(cells, regions, min_region, found);
  find_corners(cells, found);
  for (int row : kFrameColourRows) {
    bool any = false;
    for (int x = 0; x < kSide && !any; ++x) any = cells.at(x, row);
    if (!any) found.rows_without_line.push_back(row);
  }
  return found;
}

}  // namespace mkpic
