// The thirty drawings that come with the program, read by the program's own reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "files/line_drawing.h"
#include "support/run_book.h"
#include "support/test_book.h"

namespace {

namespace fs = std::filesystem;
using platform::Adapter;

constexpr int kCells = 198;
constexpr int kRecord = 128;
constexpr int kBufferRecords = 93;
constexpr int kSmallestRegion = 20;
// A part of a region that still holds this many cells once every cell beside a line is
// peeled off is one a child aims at on its own.
constexpr int kCoreOfAPart = 6;

fs::path bundled(int number) {
  return support::bundled_drawings() / ("fl" + std::to_string(number) + ".pic");
}

std::vector<uint8_t> file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Drawn {
  support::Screen screen;
  int frame_colour = 0;
  bool failed = true;
};

Drawn draw(int number, Adapter adapter) {
  support::TestBook t(adapter);
  state::State& st = t.book.st;
  st.FLNAMEPIC = bundled(number).string();
  st.COLORF = 0;  // so only the drawing can give the frame a colour
  files::PICTURE(t.book);
  return {t.screen(), st.COLORF, st.ERR};
}

// The cells as the VGA shows them (each 2 x 2 pixels); 1 where a line is.
std::vector<uint8_t> cells_of(const support::Screen& vga) {
  std::vector<uint8_t> cells(kCells * kCells);
  for (int y = 0; y < kCells; ++y) {
    for (int x = 0; x < kCells; ++x) cells[y * kCells + x] = vga.at(1 + 2 * x, 1 + 2 * y) != 0;
  }
  return cells;
}

// Pieces of the cells equal to `kind`, 4-connected unless `through_corners`; the frame
// closes them at the edges.
std::vector<int> pieces(const std::vector<uint8_t>& grid, uint8_t kind, bool through_corners,
                        std::vector<int>& sizes) {
  std::vector<int> piece(grid.size(), -1);
  sizes.clear();
  for (int start = 0; start < kCells * kCells; ++start) {
    if (grid[start] != kind || piece[start] >= 0) continue;
    const int id = static_cast<int>(sizes.size());
    sizes.push_back(0);
    std::vector<int> todo{start};
    piece[start] = id;
    while (!todo.empty()) {
      const int c = todo.back();
      todo.pop_back();
      ++sizes[id];
      const int x = c % kCells, y = c / kCells;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if ((dx != 0 && dy != 0 && !through_corners) || nx < 0 || ny < 0 || nx >= kCells ||
              ny >= kCells) {
            continue;
          }
          const int n = ny * kCells + nx;
          if (grid[n] == kind && piece[n] < 0) {
            piece[n] = id;
            todo.push_back(n);
          }
        }
      }
    }
  }
  return piece;
}

class BundledDrawing : public ::testing::TestWithParam<int> {};

TEST_P(BundledDrawing, FitsTheBufferAndDrawsTheSameCellsInsideItsFrameInBothLayouts) {
  const std::vector<uint8_t> bytes = file_bytes(bundled(GetParam()));
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.size() % kRecord, 0u) << "a short last record is never read";
  EXPECT_LE(bytes.size() / kRecord, static_cast<size_t>(kBufferRecords));

  const Drawn vga = draw(GetParam(), Adapter::vga);
  const Drawn cga = draw(GetParam(), Adapter::cga);
  ASSERT_FALSE(vga.failed);
  ASSERT_FALSE(cga.failed);
  // The frame stops the fill's scan at the right edge, so it must never be colour 0.
  EXPECT_NE(vga.frame_colour, 0);
  EXPECT_NE(cga.frame_colour, 0);

  for (const auto* drawn : {&vga, &cga}) {
    const support::Screen& s = drawn->screen;
    const int border = s.width == 640 ? 396 : 198;
    int stray = 0;
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        const bool inside = x >= 1 && y >= 1 && x <= border && y <= border;
        const bool frame = !inside && x <= border + 1 && y <= border + 1;
        if (!inside && !frame && s.at(x, y) != 0) ++stray;
      }
    }
    EXPECT_EQ(stray, 0) << "pixels drawn outside the frame, screen " << s.width;
  }
  int differing = 0, not_line_colour = 0;
  for (int y = 0; y < kCells; ++y) {
    for (int x = 0; x < kCells; ++x) {
      const uint8_t colour = vga.screen.at(1 + 2 * x, 1 + 2 * y);
      differing += vga.screen.at(2 + 2 * x, 2 + 2 * y) != colour;
      differing += cga.screen.at(1 + x, 1 + y) != colour;
      not_line_colour += colour != 0 && colour != 3;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(not_line_colour, 0) << "lines are drawn in colour 3";
}

TEST_P(BundledDrawing, EveryRegionIsBigEnoughToHitAndClosedAgainstItsNeighbours) {
  const Drawn vga = draw(GetParam(), Adapter::vga);
  ASSERT_FALSE(vga.failed);
  const std::vector<uint8_t> cells = cells_of(vga.screen);
  std::vector<int> sizes;
  const std::vector<int> region = pieces(cells, 0, false, sizes);
  const auto where = [&](size_t r) {
    const auto first = std::find(region.begin(), region.end(), static_cast<int>(r));
    const auto cell = first - region.begin();
    return "region at cell (" + std::to_string(cell % kCells) + ", " +
           std::to_string(cell / kCells) + ")";
  };
  for (size_t r = 0; r < sizes.size(); ++r) EXPECT_GE(sizes[r], kSmallestRegion) << where(r);

  // A region pinched to one or two cells somewhere falls apart when every cell that
  // touches a line, even at a corner, is peeled off: a child would see two regions where
  // the fill sees one.
  std::vector<uint8_t> core(cells.size(), 1);
  for (int y = 0; y < kCells; ++y) {
    for (int x = 0; x < kCells; ++x) {
      bool clear = true;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          clear = clear && nx >= 0 && ny >= 0 && nx < kCells && ny < kCells &&
                  cells[ny * kCells + nx] == 0;
        }
      }
      if (clear) core[y * kCells + x] = 0;
    }
  }
  std::vector<int> core_sizes;
  const std::vector<int> core_piece = pieces(core, 0, true, core_sizes);
  std::vector<int> parts(sizes.size(), 0);
  std::vector<uint8_t> counted(core_sizes.size(), 0);
  for (int c = 0; c < kCells * kCells; ++c) {
    const int p = core_piece[c];
    if (p < 0 || counted[p] || core_sizes[p] < kCoreOfAPart) continue;
    counted[p] = 1;
    ++parts[region[c]];
  }
  for (size_t r = 0; r < parts.size(); ++r) {
    EXPECT_LE(parts[r], 1) << where(r) << " leaks through a narrow gap";
  }
}

INSTANTIATE_TEST_SUITE_P(AllThirty, BundledDrawing, ::testing::Range(1, 31));

TEST(BundledDrawings, AreThirtyDifferentPictures) {
  std::set<std::vector<uint8_t>> seen;
  for (int n = 1; n <= 30; ++n) seen.insert(file_bytes(bundled(n)));
  EXPECT_EQ(seen.size(), 30u);
}

}  // namespace
