#include "mkpic/cleanup.h"

#include <cmath>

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

// Makes line of every cell within `radius` of a line, in a round pen, so diagonal lines
// come out as bold as straight ones.
void widen(Cells& cells, int radius) {
  std::vector<std::pair<int, int>> pen;
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      if (dx * dx + dy * dy <= radius * radius + radius) pen.emplace_back(dx, dy);
    }
  }
  const std::vector<uint8_t> before = cells.line;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if (before[static_cast<size_t>(y * kSide + x)] == 0) continue;
      for (const auto& [dx, dy] : pen) {
        const int nx = x + dx;
        const int ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < kSide && ny < kSide)
          cells.line[static_cast<size_t>(ny * kSide + nx)] = 1;
      }
    }
  }
}

// Every cell whose 3 x 3 neighbourhood holds a line (`grow`), or only line (shrinking);
// the frame around the picture counts as line.
std::vector<uint8_t> neighbourhood(const std::vector<uint8_t>& line, bool grow) {
  std::vector<uint8_t> out(line.size(), 0);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      bool any = false;
      bool all = true;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx;
          const int ny = y + dy;
          const bool set = nx < 0 || ny < 0 || nx >= kSide || ny >= kSide ||
                           line[static_cast<size_t>(ny * kSide + nx)] != 0;
          any = any || set;
          all = all && set;
        }
      }
      out[static_cast<size_t>(y * kSide + x)] = (grow ? any : all) ? 1 : 0;
    }
  }
  return out;
}

bool near_mark(const std::vector<Mark>& marks, int x, int y, int reach) {
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      const int nx = x + dx;
      const int ny = y + dy;
      if (nx >= 0 && ny >= 0 && nx < kSide && ny < kSide &&
          marks[static_cast<size_t>(ny * kSide + nx)] == Mark::gap)
        return true;
    }
  }
  return false;
}

}  // namespace

void close_gaps(Cells& cells, const std::vector<Mark>& marks) {
  const std::vector<uint8_t> closed = neighbourhood(neighbourhood(cells.line, true), false);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const size_t cell = static_cast<size_t>(y * kSide + x);
      if (closed[cell] != 0 && cells.line[cell] == 0 && near_mark(marks, x, y, 2))
        cells.line[cell] = 1;
    }
  }
}

Cleanup remove_specks(Cells& cells, int speck) {
  Cleanup done;
  done.strokes_removed = recolour_small(cells, line_strokes(cells.line), speck, 0);
  done.holes_filled = recolour_small(cells, background_regions(cells.line), speck, 1);
  return done;
}

double stroke_width(const Cells& cells) {
  long area = 0;
  long edges = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if (!cells.at(x, y)) continue;
      ++area;
      // The frame around the picture is line, so an edge there does not count.
      edges += (x > 0 && !cells.at(x - 1, y)) + (x + 1 < kSide && !cells.at(x + 1, y)) +
               (y > 0 && !cells.at(x, y - 1)) + (y + 1 < kSide && !cells.at(x, y + 1));
    }
  }
  return edges == 0 ? (area == 0 ? 0 : kSide)
                    : 2.0 * static_cast<double>(area) / static_cast<double>(edges);
}

Cleanup clean_lines(Cells& cells, const Cells& crossed, int speck, int bold) {
  Cleanup done = remove_specks(cells, speck);
  done.stroke = stroke_width(cells);
  done.thin = done.stroke < kThinStroke;
  // Bold lines are taken as their cells are covered; the cells their soft edges only
  // touch would narrow the regions between them.
  if (done.thin && !crossed.line.empty()) {
    cells = crossed;
    done = remove_specks(cells, speck);
    done.stroke = stroke_width(cells);
    done.thin = true;
  }
  if (bold > 0 && done.thin) {
    done.widened_by = std::max(1, static_cast<int>(std::ceil((bold - done.stroke) / 2)));
    widen(cells, done.widened_by);
    const Cleanup after = remove_specks(cells, speck);
    done.holes_filled += after.holes_filled;
  }
  return done;
}

}  // namespace mkpic
