/*
 * Checks the keyboard cursor of the picture area on the screens a TestBook draws: how its image is
 * made, how far a key moves it, after which keys it stays shown, and how the focus enters and
 * leaves the picture. A key goes into ANSWER, the code under test reads it, and the point, the
 * step and the point last left are read back from CURX/CURY, SPEED_SW and LASTX/LASTY. The cursor
 * itself is looked for by comparing the screen with one taken without it. Since toggle_cursor
 * shows a hidden cursor and hides a shown one, each sequence of calls has to keep track of which
 * of the two it is.
 */
#include "colouring/cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "support/test_book.h"
#include "support/ui_checks.h"
#include "ui/menus.h"

namespace {

using namespace ui_checks;
namespace keys = platform::keys;
using state::Key;

// A blank screen with the cursor image made and the cursor at `at`, shown or not; `plain`
// is the screen without it.
struct Picture {
  std::unique_ptr<support::TestBook> tb;
  support::Screen plain;
};

// CRTCURSOR runs first because it leaves CURX and CURY at the spot where it drew the image, so the
// wanted point must be set after it. Its cross also stays on the screen and is therefore part of
// `plain`, not a difference from it.
Picture picture(const Layout& l, Point at, bool shown) {
  auto tb = std::make_unique<support::TestBook>(l.adapter);
  colouring::CRTCURSOR(tb->book);
  tb->book.st.CURX = static_cast<int16_t>(at.x);
  tb->book.st.CURY = static_cast<int16_t>(at.y);
  support::Screen plain = tb->screen();
  if (shown) colouring::toggle_cursor(tb->book);
  return {std::move(tb), std::move(plain)};
}

TEST(Cursor, TheImageIsMadeFromACrossNearTheLowerRightCorner) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    support::TestBook tb(l.adapter);
    colouring::CRTCURSOR(tb.book);
    const state::State& st = tb.book.st;
    const support::Screen s = tb.screen();
    // On VGA this is 10 columns and 5 rows in from the last pixel (639, 479).
    const Point place = l.adapter == Adapter::vga ? Point{629, 474} : Point{309, 194};
    EXPECT_EQ(Point(st.CURX, st.CURY), place);
    // A cross in a 3 x 3 square lights its middle row and middle column: 3 + 3 - 1 = 5 pixels,
    // with the corners dark.
    EXPECT_EQ(count(s, place.x, place.y, place.x + 2, place.y + 2, l.max_colour), 5);
    EXPECT_EQ(s.at(place.x, place.y), 0);
    EXPECT_EQ(s.at(place.x + 1, place.y), l.max_colour);
    EXPECT_EQ(s.at(place.x, place.y + 1), l.max_colour);
  }
}

TEST(Cursor, AMoveStopsShortOfTheLimitsAndShowsOneCursor) {
  // Speed 0 steps by 1 pixel and speed 1 by 10. A step that would pass a limit is dropped whole,
  // not shortened: on VGA 385 + 10 = 395 is still allowed to the right, but from 386 the cursor
  // stays at 386. The lowest point is 1 on both axes, and the lower limit is one more than the
  // right one (396 against 395 on VGA, 198 against 197 on CGA).
  const struct {
    const Layout& l;
    int speed;
    Point from;
    Key key;
    Point to;
  } cases[] = {
      {kVga, 0, {1, 2}, keys::kUp, {1, 1}},
      {kVga, 0, {1, 1}, keys::kUp, {1, 1}},
      {kVga, 0, {2, 1}, keys::kLeft, {1, 1}},
      {kVga, 0, {1, 1}, keys::kLeft, {1, 1}},
      {kVga, 0, {394, 395}, keys::kRight, {395, 395}},
      {kVga, 0, {395, 395}, keys::kRight, {395, 395}},
      {kVga, 0, {394, 395}, keys::kDown, {394, 396}},
      {kVga, 0, {394, 396}, keys::kDown, {394, 396}},
      {kVga, 1, {11, 11}, keys::kUp, {11, 1}},
      {kVga, 1, {10, 10}, keys::kUp, {10, 10}},
      {kVga, 1, {11, 11}, keys::kLeft, {1, 11}},
      {kVga, 1, {10, 10}, keys::kLeft, {10, 10}},
      {kVga, 1, {385, 386}, keys::kRight, {395, 386}},
      {kVga, 1, {386, 387}, keys::kRight, {386, 387}},
      {kVga, 1, {385, 386}, keys::kDown, {385, 396}},
      {kVga, 1, {386, 387}, keys::kDown, {386, 387}},
      {kCga, 0, {196, 197}, keys::kRight, {197, 197}},
      {kCga, 0, {197, 197}, keys::kRight, {197, 197}},
      {kCga, 0, {196, 197}, keys::kDown, {196, 198}},
      {kCga, 0, {196, 198}, keys::kDown, {196, 198}},
      {kCga, 1, {187, 188}, keys::kRight, {197, 188}},
      {kCga, 1, {188, 189}, keys::kRight, {188, 189}},
      {kCga, 1, {187, 188}, keys::kDown, {187, 198}},
      {kCga, 1, {188, 189}, keys::kDown, {188, 189}},
      {kCga, 1, {11, 11}, keys::kUp, {11, 1}},
      {kVga, 0, {50, 50}, 'a', {50, 50}},
      {kVga, 0, {50, 50}, keys::kEnter, {50, 50}},
      {kVga, 0, {50, 50}, keys::kSpecial, {50, 50}},
      {kVga, 1, {50, 50}, keys::kF3, {50, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.l.name << " speed " << c.speed << " from " << c.from
                                      << " key " << int{c.key});
    auto [tb, plain] = picture(c.l, c.from, false);
    state::Book& b = tb->book;
    b.st.SPEED_SW = static_cast<int16_t>(c.speed);
    b.st.ANSWER = c.key;
    colouring::MOVEPOINT(b);
    EXPECT_EQ(Point(b.st.CURX, b.st.CURY), c.to);
    // MOVEPOINT is entered with the cursor hidden and leaves it shown, also for keys that do not
    // move it.
    EXPECT_EQ(cursors(tb->screen(), plain, c.l), only(c.to));
    colouring::toggle_cursor(b);
    EXPECT_EQ(tb->screen().pixels, plain.pixels) << "a second put takes it away again";
  }
}

TEST(Cursor, F3TogglesTheStepFromTheNextKeyOn) {
  auto [tb, plain] = picture(kVga, {50, 50}, false);
  state::Book& b = tb->book;
  // F3 only flips the step and does not move: 50 + 1 = 51, then 51 + 10 = 61 at speed 1, then 61 +
  // 1 = 62 back at speed 0.
  const struct {
    Key key;
    int x;
    int speed;
  } steps[] = {{keys::kRight, 51, 0},
               {keys::kF3, 51, 1},
               {keys::kRight, 61, 1},
               {keys::kF3, 61, 0},
               {keys::kRight, 62, 0}};
  for (const auto& step : steps) {
    b.st.ANSWER = step.key;
    colouring::MOVEPOINT(b);
    // Hides the cursor that MOVEPOINT has just shown, so the next round starts hidden again.
    colouring::toggle_cursor(b);
    EXPECT_EQ(b.st.CURX, step.x);
    EXPECT_EQ(b.st.SPEED_SW, step.speed);
  }
}

TEST(Cursor, EveryReadLeavesOneCursorOrNoneForTheKeysThatHideIt) {
  // A special key arrives as two reads, kSpecial and then its code, and the code acts the same
  // when it is typed without the first read. The typed arrows trace as down, right, right, left,
  // down: x goes 50, 51, 52, 51 and y ends at 52.
  const struct {
    const char* name;
    std::vector<Key> reads;
    Point to;
    bool shown;
  } cases[] = {
      {"a special arrow", {keys::kSpecial, keys::kUp}, {50, 49}, true},
      {"a typed H acts as up", {'H'}, {50, 49}, true},
      {"typed arrows", {'P', 'M', 'M', 'K', 'P'}, {51, 52}, true},
      {"a typed F3 and a typed arrow", {'=', 'M'}, {60, 50}, true},
      {"a special F3 and arrow", {keys::kSpecial, '=', keys::kSpecial, 'M'}, {60, 50}, true},
      {"a key with no effect", {'x'}, {50, 50}, true},
      {"a special key with no effect", {keys::kSpecial, 'x'}, {50, 50}, true},
      {"a typed F2 code", {'<'}, {50, 50}, true},
      {"Enter hides it for the fill", {keys::kEnter}, {50, 50}, false},
      {"Esc hides it", {keys::kEsc}, {50, 50}, false},
      {"between the reads of a special key", {keys::kSpecial}, {50, 50}, false},
      {"Enter right after the 0x00", {keys::kSpecial, keys::kEnter}, {50, 50}, false},
      {"two 0x00 in a row", {keys::kSpecial, keys::kSpecial}, {50, 50}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto [tb, plain] = picture(kVga, {50, 50}, true);
    state::Book& b = tb->book;
    bool shown = true;
    for (const Key key : c.reads) {
      b.st.ANSWER = key;
      // The returned flag must go into the next call, since a second put on a shown cursor would
      // erase it.
      shown = colouring::picture_key(b, shown);
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(Point(b.st.CURX, b.st.CURY), c.to);
    EXPECT_EQ(cursors(tb->screen(), plain, kVga), c.shown ? only(c.to) : std::vector<Point>{});
  }
}

TEST(Cursor, ThePictureFocusComesBackToWhereItWasLeft) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    support::TestBook tb(l.adapter);
    state::Book& b = tb.book;
    state::State& st = b.st;
    ui::menu_setup(b);
    ui::MOVEARROW(b);
    const support::Screen plain = tb.screen();
    // The menu arrow's point is handed over in PREVX and PREVY before the entry, after which the
    // arrow's column is empty.
    st.PREVX = st.CURX;
    st.PREVY = st.CURY;
    colouring::picture_focus_entry(b);
    support::Screen s = tb.screen();
    EXPECT_EQ(cursors(s, plain, l), only({2, 2}));
    EXPECT_TRUE(arrows_in_column(s, l, l.colour_arrow_x).empty());

    bool shown = true;
    // Right and down by one each take the cursor from (2, 2) to (3, 3), the point the exit must
    // keep in LASTX and LASTY.
    for (const Key key :
         {keys::kSpecial, keys::kRight, keys::kSpecial, keys::kDown, keys::kSpecial, keys::kF2}) {
      st.ANSWER = key;
      shown = colouring::picture_key(b, shown);
    }
    colouring::picture_focus_exit(b);
    s = tb.screen();
    EXPECT_EQ(Point(st.LASTX, st.LASTY), Point(3, 3));
    EXPECT_EQ(st.FIELD, state::kFocusPatterns);
    EXPECT_TRUE(cursors(s, plain, l).empty());
    EXPECT_EQ(arrows_in_column(s, l, l.pattern_arrow_x), only({l.pattern_arrow_x, l.start_y}));

    // This time the arrow stands in the pattern column, so that is the one the entry has to clear.
    st.PREVX = st.CURX;
    st.PREVY = st.CURY;
    colouring::picture_focus_entry(b);
    s = tb.screen();
    EXPECT_EQ(cursors(s, plain, l), only({3, 3}));
    EXPECT_TRUE(arrows_in_column(s, l, l.pattern_arrow_x).empty());
    EXPECT_TRUE(arrows_in_column(s, l, l.colour_arrow_x).empty());
  }
}

}  // namespace
