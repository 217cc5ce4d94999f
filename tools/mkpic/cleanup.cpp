#include "mkpic/cleanup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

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

// The eight neighbours of a cell, round from the east; the even ones share a side with it.
constexpr std::array<std::pair<int, int>, 8> kRing{
    {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}}};

// Pieces of the ring's cells that are line (or background), joined when they touch within
// `reach` (1 through sides, 2 through corners too); only pieces holding one of every
// `step`-th cell count.
int ring_pieces(unsigned ring, bool of_line, int reach, int step) {
  const auto wanted = [&](int i) { return ((ring >> i & 1) != 0) == of_line; };
  std::array<bool, 8> seen{};
  int pieces = 0;
  for (int i = 0; i < 8; i += step) {
    if (!wanted(i) || seen[i]) continue;
    ++pieces;
    std::array<int, 8> todo{i};
    int count = 1;
    seen[i] = true;
    while (count > 0) {
      const int at = todo[--count];
      for (int j = 0; j < 8; ++j) {
        const int dx = kRing[at].first - kRing[j].first;
        const int dy = kRing[at].second - kRing[j].second;
        if (!wanted(j) || seen[j] || dx * dx + dy * dy > reach) continue;
        seen[j] = true;
        todo[count++] = j;
      }
    }
  }
  return pieces;
}

// Whether a background cell whose ring holds line where `ring` has its bits may become
// line without changing what a fill sees: its line neighbours are one stroke (joined
// through corners too) and the background beside it one piece (joined through sides), so
// no two lines meet, no region is cut in two and none is lost.
bool keeps_regions(unsigned ring) {
  return ring_pieces(ring, true, 2, 1) == 1 && ring_pieces(ring, false, 1, 2) == 1;
}

const std::array<bool, 256>& region_keeping_rings() {
  static const std::array<bool, 256> table = [] {
    std::array<bool, 256> t{};
    for (unsigned ring = 0; ring < 256; ++ring) t[ring] = keeps_regions(ring);
    return t;
  }();
  return table;
}

// The frame around the picture counts as line.
bool line_or_outside(const std::vector<uint8_t>& line, int x, int y) {
  return x < 0 || y < 0 || x >= kSide || y >= kSide ||
         line[static_cast<size_t>(y * kSide + x)] != 0;
}

// The cells of the parts of the lines at least three cells bold: where a 3 x 3 square of
// line fits.
std::vector<uint8_t> bold_parts(const std::vector<uint8_t>& line) {
  std::vector<uint8_t> fits(line.size(), 0);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      bool all = true;
      for (int dy = -1; dy <= 1 && all; ++dy)
        for (int dx = -1; dx <= 1 && all; ++dx) all = line_or_outside(line, x + dx, y + dy);
      fits[static_cast<size_t>(y * kSide + x)] = all ? 1 : 0;
    }
  }
  std::vector<uint8_t> bold(line.size(), 0);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if (fits[static_cast<size_t>(y * kSide + x)] == 0) continue;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx;
          const int ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < kSide && ny < kSide)
            bold[static_cast<size_t>(ny * kSide + nx)] = 1;
        }
      }
    }
  }
  return bold;
}

// Whether line cells `a` and `b` are one stroke within the box around them grown by two
// cells: the two sides of a corner or of a step are, two lines side by side are not. A cell
// outside the picture is the frame, a line of its own.
bool joined_near(const std::vector<uint8_t>& line, std::pair<int, int> a, std::pair<int, int> b) {
  const auto outside = [](std::pair<int, int> p) {
    return p.first < 0 || p.second < 0 || p.first >= kSide || p.second >= kSide;
  };
  if (outside(a) || outside(b)) return false;
  const int left = std::max(0, std::min(a.first, b.first) - 2);
  const int right = std::min(kSide - 1, std::max(a.first, b.first) + 2);
  const int top = std::max(0, std::min(a.second, b.second) - 2);
  const int bottom = std::min(kSide - 1, std::max(a.second, b.second) + 2);
  const int width = right - left + 1;
  std::vector<uint8_t> seen(static_cast<size_t>(width * (bottom - top + 1)), 0);
  std::vector<std::pair<int, int>> todo{a};
  seen[static_cast<size_t>((a.second - top) * width + a.first - left)] = 1;
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    if (x == b.first && y == b.second) return true;
    for (const auto& [dx, dy] : kRing) {
      const int nx = x + dx;
      const int ny = y + dy;
      if (nx < left || nx > right || ny < top || ny > bottom) continue;
      uint8_t& mark = seen[static_cast<size_t>((ny - top) * width + nx - left)];
      if (mark != 0 || line[static_cast<size_t>(ny * kSide + nx)] == 0) continue;
      mark = 1;
      todo.emplace_back(nx, ny);
    }
  }
  return false;
}

// The background cells that keep a space between two lines open: across every run of
// paper no longer than `widest` between two lines (along a row, a column or a diagonal),
// its middle cell.
std::vector<uint8_t> middles_between_lines(const std::vector<uint8_t>& line, int widest) {
  constexpr std::array<std::pair<int, int>, 4> kAxes{{{1, 0}, {0, 1}, {1, 1}, {1, -1}}};
  std::vector<uint8_t> middle(line.size(), 0);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if (line[static_cast<size_t>(y * kSide + x)] != 0) continue;
      for (const auto& [dx, dy] : kAxes) {
        int before = 0;
        while (before <= widest &&
               !line_or_outside(line, x - (before + 1) * dx, y - (before + 1) * dy))
          ++before;
        int after = 0;
        while (after <= widest &&
               !line_or_outside(line, x + (after + 1) * dx, y + (after + 1) * dy))
          ++after;
        const int run = before + after + 1;
        if (run > widest || before != (run - 1) / 2) continue;
        if (joined_near(line, {x - (before + 1) * dx, y - (before + 1) * dy},
                        {x + (after + 1) * dx, y + (after + 1) * dy}))
          continue;
        middle[static_cast<size_t>(y * kSide + x)] = 1;
        break;
      }
    }
  }
  return middle;
}

// Thickens the thin parts of the lines by up to `radius` cells on each side, a ring at a
// time (through corners, then through sides, so diagonal lines come out about as bold as
// straight ones). A cell becomes line only where that keeps every region and every space
// between lines open, so two lines close together end as two bolder lines with paper
// between them.
void widen_apart(Cells& cells, int radius) {
  const auto& keeps = region_keeping_rings();
  std::vector<uint8_t> growing = cells.line;
  const std::vector<uint8_t> bold = bold_parts(cells.line);
  const std::vector<uint8_t> kept_open = middles_between_lines(cells.line, 2 * radius);
  for (size_t cell = 0; cell < growing.size(); ++cell) {
    if (bold[cell] != 0) growing[cell] = 0;
  }
  for (int step = 0; step < radius; ++step) {
    const bool through_corners = step % 2 == 0;
    const std::vector<uint8_t> from = growing;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const size_t cell = static_cast<size_t>(y * kSide + x);
        if (cells.line[cell] != 0 || kept_open[cell] != 0) continue;
        bool beside = false;
        unsigned ring = 0;
        for (int i = 0; i < 8; ++i) {
          const int nx = x + kRing[i].first;
          const int ny = y + kRing[i].second;
          if (line_or_outside(cells.line, nx, ny)) ring |= 1u << i;
          if ((through_corners || i % 2 == 0) && nx >= 0 && ny >= 0 && nx < kSide && ny < kSide &&
              from[static_cast<size_t>(ny * kSide + nx)] != 0)
            beside = true;
        }
        if (!beside || !keeps[ring]) continue;
        cells.line[cell] = 1;
        growing[cell] = 1;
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
  // touch would narrow the regions between them. Lines bold once every cell they cross
  // counts are bold already.
  if (done.thin && !crossed.line.empty()) {
    cells = crossed;
    done = remove_specks(cells, speck);
    done.stroke = stroke_width(cells);
    done.thin = done.stroke < kThinStroke;
  }
  done.drawn = cells;
  if (bold > 0 && done.thin) {
    done.widened_by = std::max(1, static_cast<int>(std::ceil((bold - done.stroke) / 2)));
    widen_apart(cells, done.widened_by);
    const Cleanup after = remove_specks(cells, speck);
    done.holes_filled += after.holes_filled;
  }
  return done;
}

int fill_pockets(Cells& cells, int min_region) {
  return recolour_small(cells, background_regions(cells.line), min_region, 1);
}

}  // namespace mkpic
