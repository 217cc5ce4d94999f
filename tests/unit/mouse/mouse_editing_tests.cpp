/*
 * Tests what presses, held buttons and keys do while the mouse has the focus: choosing a colour or
 * pattern, filling the picture, setting dots, and leaving. The first group opens a fresh book,
 * reports events to the mouse driver and runs one mouse pass; the second feeds a script to the
 * whole editing loop. Both then read the shared state, such as the selection, the marker corners
 * and the log of fills and dots, and many tests also compare pixels with a screen taken before the
 * click.
 */
#include "mouse/mouse_editing.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "flow/editing_loop.h"
#include "mouse/mouse_procedures.h"
#include "support/test_book.h"
#include "ui/menus.h"

namespace {

using platform::Adapter;
using platform::MouseDriver;

// Where the mouse puts things in each layout, written out rather than derived.
struct Layout {
  // Strip bounds are inclusive: the vga pattern strip is columns 496 to 515, and stylbord, 516, is
  // the first column after it. strip_bottom is the last row that still belongs to the strips.
  const char* name;
  Adapter adapter;
  int colour_strip_x1, colour_strip_x2, pattern_strip_x1, pattern_strip_x2, strip_bottom;
  int stylbord;
};
const Layout kVga{"vga", Adapter::vga, 401, 445, 496, 515, 396, 516};
const Layout kCga{"cga", Adapter::cga, 203, 222, 238, 257, 169, 258};
const Layout kLayouts[] = {kVga, kCga};

// Equality lets whole lists of points be compared in one expectation, and the stream operator
// makes a failed one print coordinates.
struct Point {
  int x, y;
  bool operator==(const Point&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Point& p) {
    return out << "(" << p.x << ", " << p.y << ")";
  }
};

// The top-left corners of the marker squares (colour COLNUMB on black) in a strip, down to
// its bottom: below it the CGA key hints stand in the same columns.
std::vector<Point> markers(const support::Screen& s, int x1, int x2, int bottom, int colour) {
  std::vector<Point> found;
  for (int y = 0; y <= bottom; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const bool lit = s.at(x, y) == colour;
      // A corner is a lit pixel with no lit neighbour to its left or above, so a square at (436,
      // 55) is found once: (437, 55) has a lit left neighbour and (436, 56) a lit one above.
      // Columns left of x1 are not looked at, so something lit just outside the strip cannot hide
      // a marker at its edge.
      const bool left_lit = x > x1 && s.at(x - 1, y) == colour;
      const bool above_lit = y > 0 && s.at(x, y - 1) == colour;
      if (lit && !left_lit && !above_lit) found.push_back({x, y});
    }
  }
  return found;
}

// The pixels where a choice by mouse left the screen other than it should: the strip
// x1..x2, 0..bottom black but for the marker square at `marker`, every other pixel as in
// `before`, except in the pattern bars from x `bars` on (when not 0), which may be redrawn.
std::vector<Point> strip_faults(const support::Screen& before, const support::Screen& after, int x1,
                                int x2, int bottom, Point marker, int side, int marker_colour,
                                int bars = 0) {
  std::vector<Point> faults;
  for (int y = 0; y < after.height; ++y) {
    for (int x = 0; x < after.width; ++x) {
      // The strip's bounds are inclusive, the marker's half open: a marker at x 436 with side 5
      // covers 436 to 440. The marker counts only inside the strip, so the caller must pass one
      // that lies there.
      const bool in_strip = x >= x1 && x <= x2 && y <= bottom;
      const bool in_marker =
          x >= marker.x && x < marker.x + side && y >= marker.y && y < marker.y + side;
      // The strip stays checked even where it reaches past `bars`, and so do the rows below
      // `bottom`, so a redraw that runs down into the key hints is still a fault.
      if (!in_strip && bars != 0 && x >= bars && y <= bottom) continue;
      const int expected = in_strip ? (in_marker ? marker_colour : 0) : before.at(x, y);
      if (after.at(x, y) != expected) faults.push_back({x, y});
    }
  }
  return faults;
}

// A picture in the mouse focus: the frame in colour 3 around an empty area, the menus
// and their start-up markers, the call-back installed and the pointer shown, as the
// mouse branch leaves them when it is entered. `script` feeds the polls.
class MouseEditing : public ::testing::Test {
 protected:
  // Each call replaces the previous book, so a reference from an earlier open() dangles
  // afterwards; tests that loop over cases take a new one each time. MOUEVENT is cleared last so
  // that the first pass starts with no event pending.
  state::Book& open(const Layout& l, const std::string& script = "") {
    tb_ = std::make_unique<support::TestBook>(l.adapter, script);
    state::Book& b = tb_->book;
    b.gr.SETLINESTYLE(0, 0, 1);
    b.gr.SETCOLOR(3);
    b.gr.RECTANGLE(0, 0, b.st.layout.BORDER + 1, b.st.layout.BORDER + 1);
    b.st.MOUSE = 'y';
    ui::menu_setup(b);
    mouse::MOUISETEVENTHANDLER(b, state::EV_MOU_ALL, mouse::ASMHAND);
    mouse::MOUSHOWMOUSE(b);
    b.st.MOUEVENT = 0;
    return b;
  }

  // A left press at a screen pixel, one pass, and the release.
  void click(int x, int y, uint16_t press = platform::mouse_events::kLeftPress) {
    auto& driver = tb_->pc.mouse;
    // The move comes first so that the press arrives at its place, and the release waits until
    // after the pass, which has to find the button still held. No pass follows the release, so a
    // test sees the effect of exactly one.
    driver.report(platform::mouse_events::kMove, x, y);
    driver.report(press, x, y);
    mouse::mouse_pass(tb_->book);
    driver.report(press == platform::mouse_events::kLeftPress
                      ? platform::mouse_events::kLeftRelease
                      : platform::mouse_events::kRightRelease,
                  x, y);
  }

  support::Screen screen() const { return tb_->screen(); }
  std::unique_ptr<support::TestBook> tb_;
};

TEST_F(MouseEditing, PressOnASwatchSelectsItsColourAndRedrawsThePatterns) {
  struct Case {
    const Layout& l;
    int x, y;  // pointer
    int colour;
    Point marker;
  };
  // Swatches follow each other every 25 rows in vga and every 15 in cga, with the marker 5 rows
  // into its step: vga colour 3 gives 2 * 25 + 5 = 55, cga colour 2 gives 15 + 5 = 20.
  const Case cases[] = {
      {kVga, 450, 57, 3, {436, 55}},
      {kVga, 466, 350, 15, {436, 355}},
      {kCga, 225, 20, 2, {213, 20}},
      {kCga, 233, 31, 3, {213, 35}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.l.name << " " << Point({c.x, c.y}));
    state::Book& b = open(c.l);
    const auto before = screen();
    click(c.x, c.y);
    EXPECT_EQ(b.st.SELCOLOR, c.colour);
    EXPECT_EQ((Point{b.st.BARXC, b.st.BARYC}), c.marker);
    const auto s = screen();
    EXPECT_EQ(strip_faults(before, s, c.l.colour_strip_x1, c.l.colour_strip_x2, c.l.strip_bottom,
                           c.marker, 2 * b.st.layout.M + 1, b.st.layout.COLNUMB, c.l.stylbord),
              std::vector<Point>{});
    // The strip took the start-up marker away.
    EXPECT_EQ(
        markers(s, c.l.colour_strip_x1, c.l.colour_strip_x2, c.l.strip_bottom, b.st.layout.COLNUMB),
        std::vector<Point>{c.marker});
    EXPECT_EQ(s.at(c.l.stylbord + 1, 2), c.colour) << "the solid bar in the new colour";
    // ISAVE is 1 for an empty log and grows by 4 with each fill or dot, so 1 here means that the
    // choice was not recorded.
    EXPECT_EQ(b.st.ISAVE, 1);
    EXPECT_TRUE(tb_->pc.mouse.pointer_visible());
  }
}

TEST_F(MouseEditing, PressInThePatternColumnSelectsThePatternOfItsRow) {
  struct Case {
    const Layout& l;
    int x, y;
    int pattern;
    Point marker;
  };
  // The same steps hold for patterns: number 11 has its marker at 10 * 25 + 5 = 255 in vga and 10
  // * 15 + 5 = 155 in cga.
  const Case cases[] = {
      {kVga, 530, 100, 5, {506, 105}},
      {kVga, 556, 48, 2, {506, 30}},  // between two bars: the grid row decides
      {kVga, 516, 250, 11, {506, 255}},
      {kCga, 260, 100, 7, {248, 95}},
      {kCga, 278, 163, 11, {248, 155}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.l.name << " " << Point({c.x, c.y}));
    state::Book& b = open(c.l);
    const auto before = screen();
    click(c.x, c.y);
    EXPECT_EQ(b.st.SELPATTERN, c.pattern);
    EXPECT_EQ((Point{b.st.BARXS, b.st.BARYS}), c.marker);
    EXPECT_EQ(strip_faults(before, screen(), c.l.pattern_strip_x1, c.l.pattern_strip_x2,
                           c.l.strip_bottom, c.marker, 2 * b.st.layout.M + 1, b.st.layout.COLNUMB),
              std::vector<Point>{});
    EXPECT_EQ(markers(screen(), c.l.pattern_strip_x1, c.l.pattern_strip_x2, c.l.strip_bottom,
                      b.st.layout.COLNUMB),
              std::vector<Point>{c.marker});
    // A fresh book has colour 1 selected, and choosing a pattern must leave it so.
    EXPECT_EQ(b.st.SELCOLOR, 1);
  }
}

TEST_F(MouseEditing, PressesOnNoSwatchNoBarAndNoPictureChangeNothing) {
  struct Case {
    const Layout& l;
    int x, y;
    const char* what;
  };
  // The row looked at is the one below the pointer: vga y 274 means row 275 = 11 * 25, where a
  // twelfth pattern would begin, and cga y 164 means row 165 = 11 * 15. One row higher, both would
  // still belong to pattern 11.
  const Case cases[] = {
      {kVga, 450, 21, "gap below the first swatch"},
      {kVga, 450, 380, "below the last swatch"},
      {kVga, 530, 274, "pattern column below the last bar"},
      {kVga, 600, 350, "key hints"},
      {kVga, 480, 100, "between the menus"},
      {kVga, 400, 100, "right of the frame"},
      {kCga, 228, 12, "gap below the first swatch"},
      {kCga, 260, 164, "pattern column below the last bar"},
      {kCga, 260, 180, "pattern column beside the key hints"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.l.name << " " << c.what);
    state::Book& b = open(c.l);
    // A copy, not a reference: the click works on b.st itself, so the old values have to be kept
    // apart.
    const state::State before = b.st;
    const auto screen_before = screen();
    click(c.x, c.y);
    EXPECT_EQ(screen().pixels, screen_before.pixels);
    EXPECT_EQ(b.st.SELCOLOR, before.SELCOLOR);
    EXPECT_EQ(b.st.SELPATTERN, before.SELPATTERN);
    EXPECT_EQ((Point{b.st.BARXC, b.st.BARYC}), (Point{before.BARXC, before.BARYC}));
    EXPECT_EQ((Point{b.st.BARXS, b.st.BARYS}), (Point{before.BARXS, before.BARYS}));
    EXPECT_EQ(b.st.ISAVE, 1);
    EXPECT_TRUE(tb_->pc.mouse.pointer_visible());
  }
}

TEST_F(MouseEditing, PressOnALitPixelOfTheCgaKeyHintsChangesNothing) {
  state::Book& b = open(kCga);
  const auto s = screen();
  Point lit{-1, -1};
  // Starts at row 170, just below the cga strip's bottom of 169. The break leaves only the inner
  // loop; the test on lit.x ends the outer one.
  for (int y = 170; y <= 190 && lit.x < 0; ++y) {
    for (int x = 230; x <= 233; ++x) {
      if (s.at(x, y) != 0) {
        lit = {x, y};
        break;
      }
    }
  }
  ASSERT_GE(lit.x, 0) << "the key hints reach into the colour column";
  const uint8_t colour_before = b.st.SELCOLOR;
  // One row up, because the row below the pointer is the one examined; this puts the lit pixel
  // itself under test.
  click(lit.x, lit.y - 1);
  EXPECT_EQ(screen().pixels, s.pixels);
  EXPECT_EQ(b.st.SELCOLOR, colour_before);
}

TEST_F(MouseEditing, TheRowBelowThePointerDecidesWhereThePictureIs) {
  struct Case {
    const Layout& l;
    int x, y;
    bool fills;
    int fill_y;
  };
  // The shift applies to y but not to x: in vga the last row that fills is pointer y 395, seen as
  // 396, while the last column is x 396 itself. Pointer y 0 is on the frame, yet it fills from row
  // 1.
  const Case cases[] = {
      {kVga, 100, 395, true, 396}, {kVga, 100, 396, false, 0}, {kVga, 100, 0, true, 1},
      {kVga, 396, 100, true, 101}, {kVga, 397, 100, false, 0}, {kCga, 100, 197, true, 198},
      {kCga, 100, 198, false, 0},  {kCga, 198, 50, true, 51},  {kCga, 199, 50, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.l.name << " " << Point({c.x, c.y}));
    state::Book& b = open(c.l);
    b.st.SELCOLOR = 2;
    click(c.x, c.y);
    if (!c.fills) {
      EXPECT_EQ(b.st.ISAVE, 1);
      continue;
    }
    ASSERT_EQ(b.st.ISAVE, 5);
    EXPECT_EQ((Point{b.st.CURX, b.st.CURY}), (Point{c.x, c.fill_y}));
    // The log holds halved coordinates, rounded down: fill row 101 is stored as 50.
    EXPECT_EQ(b.st.VARE1[2], c.fill_y / 2);
    EXPECT_EQ(screen().at(c.x - 1, c.fill_y), 2) << "the region is filled";
  }
}

TEST_F(MouseEditing, ColumnTestsLookAtThePointWhereTheFillsScanStopped) {
  state::Book& b = open(kVga);
  // A line from the picture across the frame into the first swatch: the scan from its
  // left end stops on the swatch, and that press then also takes the swatch's colour.
  b.gr.SETCOLOR(5);
  b.gr.LINE(300, 5, 450, 5);
  // Any value other than 1 would do: a fresh book already has colour 1, so without this the change
  // made by the swatch would not show.
  b.st.SELCOLOR = 7;
  click(300, 4);
  EXPECT_EQ(b.st.ISAVE, 5);
  // The line ends at column 450, so the scan stops at 451, inside the swatch column, although the
  // pointer was at x 300.
  EXPECT_EQ(b.st.GRX, 451);
  EXPECT_EQ(b.st.SELCOLOR, 1);
  EXPECT_EQ((Point{b.st.BARXC, b.st.BARYC}), (Point{436, 5}));
}

TEST_F(MouseEditing, RightButtonSetsARecordedDotOnlyOnThePicture) {
  struct Case {
    const Layout& l;
    int x, y;
    std::vector<Point> dot;  // empty: nothing drawn
  };
  // A dot covers columns x - 1 and x and rows y + 1 and y: pointer (100, 99) gives 99..100 both
  // ways. The points are listed row by row, left to right, because the scan below collects changes
  // in that order.
  const std::vector<Case> cases = {
      {kVga, 100, 99, {{99, 99}, {100, 99}, {99, 100}, {100, 100}}},
      {kCga, 50, 30, {{49, 30}, {50, 30}, {49, 31}, {50, 31}}},
      {kVga, 0, 10, {{0, 10}, {0, 11}}},  // column -1 is off the screen
      {kVga, 450, 57, {}},
      {kCga, 100, 198, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.l.name << " " << Point({c.x, c.y}));
    state::Book& b = open(c.l);
    // Colour 2 differs from both the black area and the frame's 3, so each dot pixel shows up as a
    // change, even on the frame at x 0.
    b.st.SELCOLOR = 2;
    const auto before = screen();
    click(c.x, c.y, platform::mouse_events::kRightPress);
    const auto after = screen();
    std::vector<Point> changed;
    for (int y = 0; y < after.height; ++y) {
      for (int x = 0; x < after.width; ++x) {
        if (after.at(x, y) != before.at(x, y)) changed.push_back({x, y});
      }
    }
    EXPECT_EQ(changed, c.dot);
    if (c.dot.empty()) {
      EXPECT_EQ(b.st.ISAVE, 1);
      continue;
    }
    EXPECT_EQ(after.at(c.dot.back().x, c.dot.back().y), 2);
    ASSERT_EQ(b.st.ISAVE, 5);
    // The end pointer is exclusive, so this takes the four words 1 to 4: halved x, halved row,
    // colour, and 99 where a fill has its pattern number.
    const std::vector<uint16_t> record(&b.st.VARE1[1], &b.st.VARE1[5]);
    EXPECT_EQ(record, (std::vector<uint16_t>{static_cast<uint16_t>(c.x / 2),
                                             static_cast<uint16_t>((c.y + 1) / 2), 2, 99}));
    EXPECT_EQ(b.st.SWDOT, 0);
    EXPECT_TRUE(tb_->pc.mouse.pointer_visible());
  }
}

TEST_F(MouseEditing, BothButtonsHeldFillFirstThenDot) {
  state::Book& b = open(kVga);
  auto& driver = tb_->pc.mouse;
  driver.report(platform::mouse_events::kMove, 60, 60);
  driver.report(platform::mouse_events::kLeftPress, 60, 60);
  driver.report(platform::mouse_events::kRightPress, 60, 60);
  b.st.SELCOLOR = 4;
  mouse::mouse_pass(b);
  // Two records of four words from one pass: 1 + 2 * 4 = 9. The fourth word of each tells which
  // came first.
  ASSERT_EQ(b.st.ISAVE, 9);
  EXPECT_EQ(b.st.VARE1[4], 1) << "the fill with pattern 1";
  EXPECT_EQ(b.st.VARE1[8], 99) << "then the dot";
}

// The editing loop itself, fed by a script, on the picture of the fixture.
class MouseLoop : public MouseEditing {
 protected:
  // Runs the script until the loop returns, so each script must contain the keys that end it. The
  // book stays open afterwards for the test to inspect.
  flow::Pass edit(const Layout& l, const std::string& script) {
    state::Book& b = open(l, script);
    b.st.FIELD = state::kFocusMouse;
    b.st.ANSWER = ' ';
    return flow::run_editing_loop(b);
  }
  std::vector<Point> logged_points() const {
    const state::State& st = tb_->book.st;
    std::vector<Point> points;
    // Records start at 1 and take four words each, so ISAVE 9 gives the points at 1 and 5, in the
    // order they were made.
    for (int i = 1; i < st.ISAVE; i += 4) points.push_back({st.VARE1[i], st.VARE1[i + 1]});
    return points;
  }
};

TEST_F(MouseLoop, HeldLeftButtonFillsOncePerPressEachPressRecorded) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    // The first press stays down over four passes, the second over one.
    edit(l,
         "mouse move 100 99\nmouse down left\nidle 3\nmouse up left\nidle 2\n"
         "mouse down left\nmouse up left\nkey F10\n");
    // Pointer (100, 99) is logged as 100 / 2 and (99 + 1) / 2. Two entries, not five, show that
    // holding the button does not repeat the fill.
    EXPECT_EQ(logged_points(), std::vector<Point>(2, Point{50, 50}));
  }
}

TEST_F(MouseLoop, HeldRightButtonLeavesADotAtEveryReportedPlace) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    edit(l,
         "mouse move 20 19\nmouse down right\nmouse move 24 19\nmouse move 28 23\n"
         "mouse move 40 41\nmouse up right\nmouse move 60 61\nidle 2\nkey F10\n");
    EXPECT_EQ(logged_points(), (std::vector<Point>{{10, 10}, {12, 10}, {14, 12}, {20, 21}}));
    const auto s = screen();
    // These are the lower right pixels of the dots, one row below the reported pointer; the upper
    // left one is checked with it. The move to (60, 61) came after the release and must leave row
    // 62 black.
    for (const Point p : {Point{20, 20}, {24, 20}, {28, 24}, {40, 42}}) {
      EXPECT_EQ(s.at(p.x, p.y), 1) << p;
      EXPECT_EQ(s.at(p.x - 1, p.y - 1), 1) << p;
    }
    EXPECT_EQ(s.at(60, 62), 0);
  }
}

TEST_F(MouseLoop, HeldRightButtonDotsOnlyWhereItMovedTo) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    // Standing still is one dot; back to an earlier place is a new one.
    edit(l,
         "mouse move 20 19\nmouse down right\nidle 4\nmouse move 24 19\nidle 2\n"
         "mouse move 20 19\nidle 2\nmouse up right\nmouse down right\nmouse up right\n"
         "key F10\n");
    // The last two entries share a place: the third comes from moving back, the fourth from a new
    // press without any move.
    EXPECT_EQ(logged_points(), (std::vector<Point>{{10, 10}, {12, 10}, {10, 10}, {10, 10}}));
  }
}

TEST_F(MouseLoop, KeysAreServedBeforeAnyButtonIsPressed) {
  // No mouse event at all: the keys still act, and F10 ends the picture.
  EXPECT_EQ(edit(kVga, "key F9\nkey Right\nkey F10\n"), flow::Pass::goes_on);
  EXPECT_TRUE(std::filesystem::exists(tb_->printer_file()));
  EXPECT_EQ(tb_->book.st.FIELD, state::kFocusMouse);
}

TEST_F(MouseLoop, ButtonHeldAcrossAKeyIsIgnoredUntilPressedAgain) {
  edit(kVga,
       "mouse move 100 99\nmouse down left\nkey F9\nidle 3\nmouse up left\n"
       "mouse move 102 99\nmouse down left\nkey F10\n");
  // The first press gives its one fill before F9, the three idle passes after the key add nothing,
  // and the new press at x 102 is logged as 51.
  EXPECT_EQ(logged_points(), (std::vector<Point>{{50, 50}, {51, 50}}));
}

TEST_F(MouseLoop, EscAndANoLeaveNoCallBackInstalled) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    // This way out returns `ends`, where F10 returns `goes_on`, and it must also take down the
    // call-back and the pointer.
    EXPECT_EQ(edit(l, "mouse move 100 99\nkey Esc\ntype n\n"), flow::Pass::ends);
    EXPECT_FALSE(tb_->pc.mouse.handler_installed());
    EXPECT_FALSE(tb_->pc.mouse.pointer_visible());
  }
}

}  // namespace
