#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "formats/hex.h"
#include "support/run_book.h"
#include "support/test_files.h"
#include "ui/texts.h"

namespace {

namespace fs = std::filesystem;
using support::write_square_drawing;

// Where things stand on each display, in screen pixels. A swatch or pattern row r is hit
// with the pointer at (column x, row_y(r)).
struct Layout {
  const char* display;
  int pitch, swatch_x, pattern_x;
  int square_first, square_last;  // the square's outline: pixels first..first+m-1, ...
  int m;
  int colour_marker_x, pattern_marker_x, strip_bottom;
  int outside_colour;  // the highest colour of the menu
  int last_swatch, border;
  int in_square;  // (in_square, in_square) lies inside the square
  int row_y(int r) const { return r * pitch + pitch / 2; }
  bool inside(int x, int y) const {
    return x >= square_first + m && x <= square_last - m && y >= square_first + m &&
           y <= square_last - m;
  }
  bool on_outline(int x, int y) const {
    const bool in_box =
        x >= square_first && x <= square_last && y >= square_first && y <= square_last;
    return in_box && !inside(x, y);
  }
};
const Layout kVga{"vga", 25, 456, 536, 41, 242, 2, 436, 506, 396, 15, 14, 396, 100};
const Layout kCga{"cga", 15, 228, 268, 21, 121, 1, 213, 248, 169, 3, 2, 198, 50};
const Layout kLayouts[] = {kVga, kCga};

const std::string kMouseStart = "type y\ntype 1\ntype y\n";

std::string click(int x, int y, const char* button = "left") {
  return "mouse move " + std::to_string(x) + " " + std::to_string(y) + "\nmouse down " + button +
         "\nmouse up " + button + "\n";
}

support::Run run(const Layout& l, const std::string& script, const fs::path& dir = {}) {
  support::TempDir own;
  const fs::path where = dir.empty() ? own.path : dir;
  write_square_drawing(where);
  return support::run_book(script, {"--display", l.display}, where);
}

// The colours found in a part of the picture area.
std::set<int> colours(const support::Screen& s, const Layout& l,
                      bool (Layout::*part)(int, int) const, int border) {
  std::set<int> found;
  for (int y = 1; y <= border; ++y) {
    for (int x = 1; x <= border; ++x) {
      if ((l.*part)(x, y)) found.insert(s.at(x, y));
    }
  }
  return found;
}

std::set<int> outside_colours(const support::Screen& s, const Layout& l, int border) {
  std::set<int> found;
  for (int y = 1; y <= border; ++y) {
    for (int x = 1; x <= border; ++x) {
      if (!l.inside(x, y) && !l.on_outline(x, y)) found.insert(s.at(x, y));
    }
  }
  return found;
}

// Rows holding a lit pixel in the marker column at x, down to the strips' bottom.
std::vector<int> marker_rows(const support::Screen& s, const Layout& l, int x) {
  std::vector<int> rows;
  for (int y = 0; y <= l.strip_bottom; ++y) {
    if (s.at(x, y) != 0) rows.push_back(y);
  }
  return rows;
}

std::vector<int> square_rows(int top, int side) {
  std::vector<int> rows;
  for (int y = top; y < top + side; ++y) rows.push_back(y);
  return rows;
}

TEST(MouseMode, ClicksOnSwatchesBarsAndThePictureColourIt) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.display);
    const int border = l.border;
    const int last_swatch = l.last_swatch;
    const std::string script = kMouseStart + click(l.swatch_x, l.row_y(1)) +
                               click(l.pattern_x, l.row_y(2)) + click(l.in_square, l.in_square) +
                               click(l.swatch_x, l.row_y(last_swatch)) +
                               click(l.pattern_x, l.row_y(0)) + click(10, border - 10);
    const support::Run r = run(l, script);
    ASSERT_EQ(r.exit_code, 3) << r.err;
    const support::Screen& s = r.screen;
    // Inside: pattern 3 in colour 2 on black; around the square: solid in the last colour.
    EXPECT_EQ(colours(s, l, &Layout::inside, border), (std::set<int>{0, 2}));
    EXPECT_EQ(colours(s, l, &Layout::on_outline, border), (std::set<int>{1}));
    EXPECT_EQ(outside_colours(s, l, border), (std::set<int>{l.outside_colour}));
    // One marker beside each menu, at the row of its last click.
    const int side = 2 * l.m + 1;
    EXPECT_EQ(marker_rows(s, l, l.colour_marker_x), square_rows(last_swatch * l.pitch + 5, side));
    EXPECT_EQ(marker_rows(s, l, l.pattern_marker_x), square_rows(5, side));
  }
}

TEST(MouseMode, RightButtonHeldWhileMovingDrawsATrailOfDots) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.display);
    const support::Run plain = run(l, kMouseStart + "mouse move 30 29\nidle 1\n");
    const support::Run trail =
        run(l, kMouseStart +
                   "mouse move 30 29\nmouse down right\nmouse move 33 29\nmouse move 36 32\n"
                   "mouse up right\nmouse move 50 50\nidle 1\n");
    std::set<std::pair<int, int>> changed;
    const support::Screen& s = trail.screen;
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        if (s.at(x, y) != plain.screen.at(x, y)) {
          changed.insert({x, y});
          EXPECT_EQ(s.at(x, y), 1);
        }
      }
    }
    std::set<std::pair<int, int>> dots;
    for (const auto& [x, y] : {std::pair{30, 30}, {33, 30}, {36, 33}}) {
      dots.insert({{x - 1, y - 1}, {x, y - 1}, {x - 1, y}, {x, y}});
    }
    EXPECT_EQ(changed, dots);
  }
}

TEST(MouseMode, F6ReplaysAllButTheLastTwoActionsAndTheMouseGoesOn) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.display);
    const int border = l.border;
    support::TempDir dir;
    const std::string script = kMouseStart + click(l.swatch_x, l.row_y(1)) +
                               click(l.in_square, l.in_square) + click(l.swatch_x, l.row_y(2)) +
                               click(10, border - 10) + click(l.in_square, l.in_square, "right") +
                               "key F6\nscreenshot restored.png\n" + click(10, border - 10);
    const support::Run r = run(l, script, dir.path);
    ASSERT_EQ(r.exit_code, 3) << r.err;
    const support::Screen restored = support::read_png(dir.path / "restored.png");
    EXPECT_EQ(colours(restored, l, &Layout::inside, border), (std::set<int>{2}));
    EXPECT_EQ(outside_colours(restored, l, border), (std::set<int>{0})) << "fill and dot undone";
    // No marker stands after a restore.
    EXPECT_EQ(marker_rows(restored, l, l.colour_marker_x), std::vector<int>{});
    EXPECT_EQ(marker_rows(restored, l, l.pattern_marker_x), std::vector<int>{});
    // The replay left colour 2 selected, and the next click fills with it.
    EXPECT_EQ(outside_colours(r.screen, l, border), (std::set<int>{2}));
  }
}

// Pixels of the picture area and its frame where two screens differ.
int picture_differences(const support::Screen& a, const support::Screen& b, int border) {
  int differences = 0;
  for (int y = 0; y <= border + 1; ++y) {
    for (int x = 0; x <= border + 1; ++x) differences += a.at(x, y) != b.at(x, y);
  }
  return differences;
}

// A press held over many passes of the mouse loop, the hand shaking inside the region, is
// one fill: it paints what a quick click paints and F6 takes it back. Patterns 4, 5 and 8
// hold pixels that a repeated scan would take for the region's outline; 1 is solid.
TEST(MouseMode, AHeldPressPaintsWhatOneClickPaints) {
  for (const Layout& l : kLayouts) {
    for (const int pattern : {4, 5, 8, 1}) {
      SCOPED_TRACE(std::string(l.display) + " pattern " + std::to_string(pattern));
      const int in = l.in_square;
      const std::string chosen = kMouseStart + click(l.swatch_x, l.row_y(1)) +
                                 click(l.pattern_x, l.row_y(pattern - 1)) + "mouse move " +
                                 std::to_string(in) + " " + std::to_string(in) + "\n";
      const support::Run quick = run(l, chosen + "mouse down left\nmouse up left\n");
      support::TempDir dir;
      const support::Run held =
          run(l,
              chosen + "screenshot before.png\nmouse down left\nidle 8\nmouse move " +
                  std::to_string(in + 2) + " " + std::to_string(in + 1) + "\nidle 8\nmouse move " +
                  std::to_string(in + 1) + " " + std::to_string(in + 3) +
                  "\nidle 8\nmouse up left\nscreenshot held.png\nkey F6\n",
              dir.path);
      ASSERT_EQ(held.exit_code, 3) << held.err;
      EXPECT_EQ(
          picture_differences(support::read_png(dir.path / "held.png"), quick.screen, l.border), 0);
      EXPECT_EQ(
          picture_differences(held.screen, support::read_png(dir.path / "before.png"), l.border), 0)
          << "F6 gives the drawing back";
    }
  }
}

TEST(MouseMode, AHeldPressDraggedIntoAnotherRegionFillsBoth) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.display);
    const int border = l.border;
    support::TempDir dir;
    const std::string script = kMouseStart + click(l.swatch_x, l.row_y(1)) + "mouse move " +
                               std::to_string(l.in_square) + " " + std::to_string(l.in_square) +
                               "\nscreenshot before.png\nmouse down left\nidle 4\nmouse move 10 " +
                               std::to_string(border - 10) +
                               "\nidle 4\nmouse up left\nscreenshot both.png\nkey F6\n";
    const support::Run r = run(l, script, dir.path);
    ASSERT_EQ(r.exit_code, 3) << r.err;
    const support::Screen both = support::read_png(dir.path / "both.png");
    EXPECT_EQ(colours(both, l, &Layout::inside, border), (std::set<int>{2}));
    EXPECT_EQ(outside_colours(both, l, border), (std::set<int>{2}));
    EXPECT_EQ(picture_differences(r.screen, support::read_png(dir.path / "before.png"), border), 0)
        << "two fills, both taken back by F6";
  }
}

TEST(MouseMode, KeysAreServedWhenNoMouseEventEverComes) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.display);
    support::TempDir dir;
    const support::Run r = run(l, kMouseStart + "key F9\nkey F10\n", dir.path);
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_TRUE(fs::exists(dir.path / "LPT1.PRN"));
    EXPECT_TRUE(fs::exists(dir.path / "fl1.col"));
    // After the picture was saved, the next picture's mouse question came.
    const std::string question = formats::hex(ui::texts::kMouseQuestion);
    int asked = 0;
    for (const std::string& line : r.trace) asked += line.ends_with(" " + question);
    EXPECT_EQ(asked, 2);
  }
}

}  // namespace
