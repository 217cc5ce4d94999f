#include "mkpic/checks.h"

#include <algorithm>
#include <cmath>

namespace mkpic {
namespace {

size_t index(int x, int y) {
  return static_cast<size_t>(y * kSide + x);
}

// The frame lies all around the cells, so outside counts as line.
bool set_or_outside(const std::vector<uint8_t>& grid, int x, int y) {
  return x < 0 || y < 0 || x >= kSide || y >= kSide || grid[index(x, y)] != 0;
}

// 0 for the background cells clear of every line by one cell, even at a corner: what is
// left of a region once its rim is peeled off. A neck of one or two cells leaves nothing,
// so the parts it joined fall apart.
std::vector<uint8_t> cores(const std::vector<uint8_t>& line) {
  std::vector<uint8_t> core(kCellCount, 1);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      bool clear = true;
      for (int dy = -1; dy <= 1 && clear; ++dy) {
        for (int dx = -1; dx <= 1 && clear; ++dx) clear = !set_or_outside(line, x + dx, y + dy);
      }
      if (clear) core[index(x, y)] = 0;
    }
  }
  return core;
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

// Marks the cells on a shortest way through the region from part `from` to part `to`
// that lie outside both cores: the narrow gap. Returns the middle one.
int mark_gap(const Pieces& regions, const Pieces& parts, int region, int from, int to,
             Findings& found) {
  std::vector<int> came_from(kCellCount, -2);
  std::vector<int> queue;
  for (int cell = 0; cell < kCellCount; ++cell) {
    if (parts.piece[cell] == from) {
      came_from[cell] = -1;
      queue.push_back(cell);
    }
  }
  int reached = -1;
  for (size_t head = 0; head < queue.size() && reached < 0; ++head) {
    const int cell = queue[head];
    const int x = cell % kSide;
    const int y = cell / kSide;
    const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const auto& [nx, ny] : neighbours) {
      if (nx < 0 || ny < 0 || nx >= kSide || ny >= kSide) continue;
      const int next = static_cast<int>(index(nx, ny));
      if (regions.piece[next] != region || came_from[next] != -2) continue;
      came_from[next] = cell;
      if (parts.piece[next] == to) {
        reached = next;
        break;
      }
      queue.push_back(next);
    }
  }
  std::vector<int> gap;
  for (int cell = reached; cell >= 0; cell = came_from[cell]) {
    if (parts.piece[cell] < 0) gap.push_back(cell);
  }
  for (int cell : gap) found.marks[cell] = Mark::gap;
  return gap.empty() ? regions.first_cell[region] : gap[gap.size() / 2];
}

void find_leaks(const Cells& cells, const Pieces& regions, int min_region, Findings& found) {
  const Pieces parts = pieces_of(cores(cells.line), 0, true);
  // A compact region of min_region cells keeps this many once its rim is peeled off.
  const double side = std::sqrt(static_cast<double>(min_region)) - 2;
  const int big_core = std::max(1, static_cast<int>(std::lround(side * side)));

  std::vector<std::vector<int>> big_parts(regions.size.size());
  for (size_t p = 0; p < parts.size.size(); ++p) {
    if (parts.size[p] < big_core) continue;
    big_parts[regions.piece[parts.first_cell[p]]].push_back(static_cast<int>(p));
  }
  for (size_t r = 0; r < regions.size.size(); ++r) {
    std::vector<int>& list = big_parts[r];
    if (list.size() < 2) continue;
    std::sort(list.begin(), list.end(),
              [&](int a, int b) { return parts.size[a] > parts.size[b]; });
    int gap = -1;
    for (size_t k = 1; k < list.size(); ++k) {
      const int middle = mark_gap(regions, parts, static_cast<int>(r), list[0], list[k], found);
      if (k == 1) gap = middle;
    }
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
