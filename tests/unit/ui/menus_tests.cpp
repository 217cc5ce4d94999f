/*
 * Tests the colour and pattern menus: their drawing, the arrow that the keys move and the markers
 * at what is selected. The cases call the menu functions directly and share the book's state with
 * them: ANSWER holds the key, BARNUMB the last row the arrow may reach, CURX and CURY the arrow's
 * place and FIELD the menu in use. The order is menu_setup, then MOVEARROW for the first arrow,
 * then keys and selections. After a change to the pattern menu the tests set BARNUMB again before
 * they press a key. Results are read from the state and from the screen's pixels.
 */
#include "ui/menus.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/test_book.h"
#include "support/ui_checks.h"

namespace {

using namespace ui_checks;
namespace keys = platform::keys;
using state::Key;

// A fresh screen with the menus set up; the arrow is not drawn yet.
std::unique_ptr<support::TestBook> menus(const Layout& l, Key mouse = 'n') {
  auto tb = std::make_unique<support::TestBook>(l.adapter);
  tb->book.st.MOUSE = mouse;
  ui::menu_setup(tb->book);
  return tb;
}

// Prepares the colour menu for keys: first the row limit, then the arrow, which menu_setup leaves
// undrawn and MOVEARROW puts at CURX, CURY. Rows count from 0, so the limit is one less than the
// number of colours.
void first_colour_pass(state::Book& b) {
  b.st.BARNUMB = static_cast<int16_t>(b.st.layout.COLNUMB - 1);
  ui::MOVEARROW(b);
}

// Moves the arrow only: SELECTSTYLE reads the key from ANSWER, and a selection takes a separate
// call of select_colour or select_pattern. An arrow key is given by its own code, without a
// kSpecial before it.
void press(state::Book& b, const std::vector<Key>& answers) {
  for (const Key key : answers) {
    b.st.ANSWER = key;
    ui::SELECTSTYLE(b);
  }
}

std::vector<Key> times(Key key, int n) {
  return std::vector<Key>(static_cast<size_t>(n), key);
}
std::vector<Key> then(std::vector<Key> keys, Key last) {
  keys.push_back(last);
  return keys;
}

std::vector<Point> colour_markers(const support::Screen& s, const Layout& l) {
  return markers_in_column(s, l, l.colour_marker_x);
}
std::vector<Point> pattern_markers(const support::Screen& s, const Layout& l) {
  return markers_in_column(s, l, l.pattern_marker_x);
}

TEST(Menus, SetUpDrawsBothMenusAndMarkersButNoArrow) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    auto tb = std::make_unique<support::TestBook>(l.adapter);
    state::State& st = tb->book.st;
    // What the previous picture left behind: none of it may carry over.
    st.SELCOLOR = 2;
    st.SELPATTERN = 7;
    st.LASTX = 50;
    st.LASTY = 60;
    st.MOUSE = 'n';
    ui::menu_setup(tb->book);
    const support::Screen s = tb->screen();
    for (int k = 0; k < l.colnumb; ++k) {
      // Rows stand pitch apart from y = 1, and swatch k is painted in colour k + 1, since 0 is the
      // background.
      const int top = 1 + k * l.pitch;
      EXPECT_EQ(
          count(s, l.colbord, top, l.colbord + l.swatch_side - 1, top + l.swatch_side - 1, k + 1),
          l.swatch_side * l.swatch_side)
          << "swatch " << k;
      // One pixel past the swatch to the right and one below are background, so the square is no
      // larger than swatch_side.
      EXPECT_EQ(s.at(l.colbord + l.swatch_side, top), 0);
      EXPECT_EQ(s.at(l.colbord, top + l.swatch_side), 0);
    }
    EXPECT_EQ(count(s, l.stylbord, 1, l.stylbord + l.bar_width - 1, l.swatch_side, 1),
              l.bar_width * l.swatch_side)
        << "the solid bar in colour 1";
    // The eleventh bar has index 10; its pattern need not fill it, so some pixels in colour 1 are
    // enough.
    const int last_bar = 1 + 10 * l.pitch;
    EXPECT_GT(count(s, l.stylbord, last_bar, l.stylbord + l.bar_width - 1,
                    last_bar + l.swatch_side - 1, 1),
              0);
    EXPECT_EQ(count(s, l.stylbord, last_bar + l.swatch_side, l.stylbord + l.bar_width,
                    last_bar + l.pitch + l.swatch_side, 1),
              0)
        << "nothing below the eleventh bar";
    EXPECT_EQ(colour_markers(s, l), only({l.colour_marker_x, l.colour_marker_start_y}));
    EXPECT_EQ(pattern_markers(s, l), only({l.pattern_marker_x, 5}));
    EXPECT_EQ(
        count(s, l.colbord - 10, 5, l.colbord - 10 + l.marker_side, 5 + l.marker_side, l.colnumb),
        0)
        << "the square the marker image was made from is gone";
    EXPECT_TRUE(arrows_in_column(s, l, l.colour_arrow_x).empty());
    EXPECT_EQ(st.SELCOLOR, 1);
    EXPECT_EQ(st.SELPATTERN, 1);
    EXPECT_EQ(Point(st.LASTX, st.LASTY), Point(2, 2));
    EXPECT_EQ(Point(st.CURX, st.CURY), Point(l.colour_arrow_x, l.start_y));
    EXPECT_EQ(st.COLBORD, l.colbord);
    EXPECT_EQ(st.STYLBORD, l.stylbord);
  }
}

// Among these answers only y and Y give the mouse focus; a blank or a zero byte counts as no.
TEST(Menus, TheMouseAnswerChoosesTheFirstFocus) {
  const struct {
    Key mouse;
    Key field;
  } cases[] = {{'y', state::kFocusMouse},
               {'Y', state::kFocusMouse},
               {'n', state::kFocusColours},
               {' ', state::kFocusColours},
               {0x00, state::kFocusColours}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mouse);
    auto tb = menus(kVga, c.mouse);
    EXPECT_EQ(tb->book.st.FIELD, c.field);
    // The markers stand at the keyboard places in mouse mode too.
    EXPECT_EQ(colour_markers(tb->screen(), kVga).size(), 1u);
  }
}

TEST(Menus, TheArrowMovesOneRowAtATimeWithinItsMenu) {
  // Negative, so that they cannot be taken for rows, which count from 0. They stand for places
  // that depend on the layout and are worked out in the loop.
  constexpr int kStart = -1, kLast = -2;
  // The start place counts as row 0 but has a y of its own: Down goes on to row 1, and Up from
  // there lands on the grid's row 0 at y = 5, not back at the start place.
  const struct {
    const char* name;
    bool pattern_menu;
    std::vector<Key> keys;
    int row;  // kStart: still at the start place; kLast: the menu's last row
  } cases[] = {
      {"up at the start does nothing", false, {keys::kUp}, kStart},
      {"down leaves the start for row 1", false, {keys::kDown}, 1},
      {"coming back up lands on the grid", false, {keys::kDown, keys::kUp}, 0},
      {"up on row 0 does nothing", false, {keys::kDown, keys::kUp, keys::kUp}, 0},
      {"down stops at the last colour", false, times(keys::kDown, 16), kLast},
      {"the other keys leave it alone",
       false,
       {keys::kLeft, keys::kRight, keys::kEnter, keys::kF2, keys::kSpecial, 'a', 'h'},
       kStart},
      {"down stops at the eleventh pattern", true, times(keys::kDown, 12), 10},
      {"up from the eleventh pattern", true, then(times(keys::kDown, 12), keys::kUp), 9},
  };
  for (const Layout& l : kLayouts) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(l.name) + ": " + c.name);
      auto tb = menus(l);
      state::Book& b = tb->book;
      first_colour_pass(b);
      if (c.pattern_menu) {
        ui::arrow_to_pattern_menu(b);
        // The pattern menu's last row; 12 presses of Down would go past it and must stop there.
        b.st.BARNUMB = 10;
      }
      press(b, c.keys);
      const int row = c.row == kLast ? l.colnumb - 1 : c.row;
      const int y = row == kStart ? l.start_y : row * l.pitch + 5;
      const int x = c.pattern_menu ? l.pattern_arrow_x : l.colour_arrow_x;
      const int other = c.pattern_menu ? l.colour_arrow_x : l.pattern_arrow_x;
      EXPECT_EQ(b.st.CURY, y);
      const support::Screen s = tb->screen();
      EXPECT_EQ(arrows_in_column(s, l, x), only({x, y}));
      EXPECT_TRUE(arrows_in_column(s, l, other).empty());
    }
  }
}

TEST(Menus, ASelectionTakesTheArrowRowAndLeavesOneMarker) {
  constexpr int kStart = -1, kLast = -2;
  // An empty list selects again without moving the arrow. In "a colour above the last one" two
  // Downs select row 2 and one Up then selects row 1, which also shows that the arrow keeps its
  // row across a selection.
  const struct {
    const char* name;
    bool pattern_menu;
    std::vector<std::vector<Key>> selections;  // the moves before each Enter
    int row;  // of the last selection; kStart: the start place; kLast: the menu's last row
  } cases[] = {
      {"colour at the start place", false, {{}}, kStart},
      {"colour on row 1", false, {{keys::kDown}}, 1},
      {"the last colour", false, {times(keys::kDown, 16)}, kLast},
      {"the same colour twice", false, {{keys::kDown}, {}}, 1},
      {"a colour above the last one", false, {{keys::kDown, keys::kDown}, {keys::kUp}}, 1},
      {"pattern at the start place", true, {{}}, kStart},
      {"pattern on row 3", true, {times(keys::kDown, 3)}, 3},
      {"the last pattern", true, {times(keys::kDown, 12)}, 10},
      {"the same pattern twice", true, {times(keys::kDown, 3), {}}, 3},
  };
  for (const Layout& l : kLayouts) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(l.name) + ": " + c.name);
      auto tb = menus(l);
      state::Book& b = tb->book;
      const state::State& st = b.st;
      first_colour_pass(b);
      if (c.pattern_menu) {
        ui::arrow_to_pattern_menu(b);
        b.st.BARNUMB = 10;
      }
      const std::vector<Point> colour_before = colour_markers(tb->screen(), l);
      for (const auto& moves : c.selections) {
        press(b, moves);
        if (c.pattern_menu) {
          ui::select_pattern(b);
        } else {
          ui::select_colour(b);
          ui::MOVEARROW(b);  // the next colour pass
        }
      }
      const int row = c.row == kLast ? l.colnumb - 1 : c.row;
      const int y = row == kStart ? l.start_y : row * l.pitch + 5;
      // Selections count from 1 and rows from 0: row 3 is pattern 4, and the start place gives 1
      // as row 0 does.
      const int selected = (row == kStart ? 0 : row) + 1;
      const support::Screen s = tb->screen();
      const int x = c.pattern_menu ? l.pattern_arrow_x : l.colour_arrow_x;
      EXPECT_EQ(arrows_in_column(s, l, x), only({x, y}));
      if (c.pattern_menu) {
        EXPECT_EQ(st.SELPATTERN, selected);
        // The marker takes the arrow's y, so a selection at the start place puts it at start_y and
        // not at the grid's y.
        EXPECT_EQ(pattern_markers(s, l), only({l.pattern_marker_x, y}));
        EXPECT_EQ(colour_markers(s, l), colour_before);
      } else {
        EXPECT_EQ(st.SELCOLOR, selected);
        EXPECT_EQ(colour_markers(s, l), only({l.colour_marker_x, y}));
        EXPECT_EQ(count(s, l.stylbord, 1, l.stylbord + l.bar_width - 1, l.swatch_side, selected),
                  l.bar_width * l.swatch_side)
            << "the bars are drawn again in the new colour";
        // The bars were drawn again, yet the pattern marker must still stand on its first row.
        EXPECT_EQ(pattern_markers(s, l), only({l.pattern_marker_x, 5}));
      }
    }
  }
}

// The arrow is moved off the start place in each menu before it leaves, so that an arrow left
// behind or a row carried over to the other menu would show. A change of menu moves the arrow
// only: the markers are compared with those from before and must not have moved.
TEST(Menus, ChangingMenusPutsTheArrowOnTheFirstRowOfTheOther) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    auto tb = menus(l);
    state::Book& b = tb->book;
    first_colour_pass(b);
    press(b, {keys::kDown, keys::kDown});
    const support::Screen before = tb->screen();
    ui::arrow_to_pattern_menu(b);
    support::Screen s = tb->screen();
    EXPECT_EQ(b.st.FIELD, state::kFocusPatterns);
    EXPECT_EQ(Point(b.st.CURX, b.st.CURY), Point(l.pattern_arrow_x, l.start_y));
    EXPECT_TRUE(arrows_in_column(s, l, l.colour_arrow_x).empty());
    EXPECT_EQ(arrows_in_column(s, l, l.pattern_arrow_x), only({l.pattern_arrow_x, l.start_y}));
    EXPECT_EQ(pattern_markers(s, l), pattern_markers(before, l));

    b.st.BARNUMB = 10;
    press(b, {keys::kDown});
    ui::arrow_to_colour_menu(b);
    s = tb->screen();
    EXPECT_EQ(b.st.FIELD, state::kFocusColours);
    EXPECT_EQ(Point(b.st.CURX, b.st.CURY), Point(l.colour_arrow_x, l.start_y));
    EXPECT_TRUE(arrows_in_column(s, l, l.pattern_arrow_x).empty());
    EXPECT_EQ(arrows_in_column(s, l, l.colour_arrow_x), only({l.colour_arrow_x, l.start_y}));
    EXPECT_EQ(colour_markers(s, l), colour_markers(before, l));
  }
}

}  // namespace
