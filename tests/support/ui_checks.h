#pragma once

// Screen checks shared by the menu, cursor and help tests.

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "state/book.h"
#include "support/test_book.h"
#include "ui/texts.h"

namespace ui_checks {

using platform::Adapter;

// Where things stand in each layout, written out rather than derived from the code. The
// menus' columns are looked at down to the strips' bottom, above the CGA key hints.
struct Layout {
  const char* name;
  Adapter adapter;
  int max_colour;
  int colnumb;
  int pitch;
  int colour_arrow_x, pattern_arrow_x, start_y;
  int colour_marker_x, colour_marker_start_y, pattern_marker_x, marker_side;
  int colour_strip_x1, colour_strip_x2, pattern_strip_x1, pattern_strip_x2, strip_bottom;
  int colbord, stylbord, swatch_side, bar_width;
  int border;
};

inline const Layout kVga{"vga", Adapter::vga, 15,  15,  25,  406, 476, 6,   423, 10, 506,
                         5,     421,          445, 496, 515, 396, 446, 516, 21,  41, 396};
inline const Layout kCga{"cga", Adapter::cga, 3,   3,   15,  203, 238, 1,   220, 5,  253,
                         3,     200,          222, 252, 257, 169, 223, 258, 11,  21, 198};
inline const Layout kLayouts[] = {kVga, kCga};

struct Point {
  int x, y;
  bool operator==(const Point&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Point& p) {
    return out << "(" << p.x << ", " << p.y << ")";
  }
};

// A list of exactly one place, as the finders below return it.
inline std::vector<Point> only(Point p) {
  return {p};
}

inline int count(const support::Screen& s, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) n += s.at(x, y) == colour;
  }
  return n;
}

// The lit pixels of "->" as the font draws it, relative to the text's top-left corner.
inline std::vector<Point> arrow_glyph() {
  support::TestBook scratch(Adapter::vga);
  scratch.book.gr.SETCOLOR(15);
  scratch.book.gr.OUTTEXTXY(0, 0, ui::texts::kArrow);
  const support::Screen s = scratch.screen();
  std::vector<Point> lit;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (s.at(x, y) != 0) lit.push_back({x, y});
    }
  }
  return lit;
}

// The arrows standing in the arrow column that starts at x: the top-left corner of each,
// found from the glyph; stray lit pixels show as a place (-1, -1). The last two columns of
// the arrow's image hold no lit pixel, and on the CGA the pattern marker stands there.
inline std::vector<Point> arrows_in_column(const support::Screen& s, const Layout& l, int x) {
  static const std::vector<Point> glyph = arrow_glyph();
  std::vector<Point> found;
  int lit = count(s, x, 0, x + 14, l.strip_bottom, l.max_colour);
  for (int y = 0; y + 8 <= l.strip_bottom && lit > 0; ++y) {
    bool whole = true;
    for (const Point& p : glyph) whole = whole && s.at(x + p.x, y + p.y) == l.max_colour;
    if (!whole) continue;
    found.push_back({x, y});
    lit -= static_cast<int>(glyph.size());
  }
  if (lit != 0) found.push_back({-1, -1});
  return found;
}

// The top-left corners of the marker squares in the marker column that starts at x.
inline std::vector<Point> markers_in_column(const support::Screen& s, const Layout& l, int x) {
  std::vector<Point> found;
  int y = 0;
  while (y <= l.strip_bottom) {
    if (s.at(x, y) != l.colnumb) {
      ++y;
      continue;
    }
    const int side = l.marker_side;
    const bool whole = count(s, x, y, x + side - 1, y + side - 1, l.colnumb) == side * side;
    found.push_back(whole ? Point{x, y} : Point{-1, -1});
    y += side;
  }
  return found;
}

// The cursors standing in the picture and its frame, by their top-left corner, found where
// the screen differs from `plain`, the same screen without them; differences that make no
// whole cross show as (-1, -1). Pixels below the screen are not asked for.
inline std::vector<Point> cursors(const support::Screen& s, const support::Screen& plain,
                                  const Layout& l) {
  const int right = l.border + 1;
  const int bottom = std::min(l.border + 1, s.height - 1);
  std::vector<std::vector<bool>> taken(static_cast<size_t>(s.height),
                                       std::vector<bool>(static_cast<size_t>(right + 2)));
  auto lit = [&](Point p) {
    return p.y >= s.height ||
           (p.x >= 0 && s.at(p.x, p.y) != plain.at(p.x, p.y) && !taken[p.y][p.x]);
  };
  std::vector<Point> found;
  for (int y = 0; y <= bottom; ++y) {
    for (int x = 0; x <= right; ++x) {
      if (!lit({x, y})) continue;
      const Point cross[] = {{x, y}, {x - 1, y + 1}, {x, y + 1}, {x + 1, y + 1}, {x, y + 2}};
      const bool whole = std::all_of(std::begin(cross), std::end(cross), lit);
      found.push_back(whole ? Point{x - 1, y} : Point{-1, -1});
      if (!whole) continue;
      // The corners of the image hold what the screen held where it was made: on the CGA
      // that can be key-hint pixels.
      const Point square[] = {{x - 1, y}, {x + 1, y}, {x - 1, y + 2}, {x + 1, y + 2}};
      for (const Point& p : cross) {
        if (p.y < s.height) taken[p.y][p.x] = true;
      }
      for (const Point& p : square) {
        if (p.y < s.height) taken[p.y][p.x] = true;
      }
    }
  }
  return found;
}

}  // namespace ui_checks
