/*
 * Checks fills and pencil dots pixel by pixel on VGA and CGA screens. A fill scans right from its
 * point to the first pixel of another colour, takes that colour as the border and floods from just
 * left of where it stopped. The expected screen comes from a separate flood over a copy taken
 * before the fill, so the device's own fill is not its own judge. Keyboard and replay fills take
 * their point from CURX/CURY and mouse fills from GRX/GRY, while SELCOLOR and SELPATTERN choose
 * the paint. The remaining tests follow what is written to the action log in VARE1 and ISAVE, and
 * what happens at the screen's edges.
 */
#include "colouring/region_fill.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "mouse/mouse_editing.h"
#include "support/test_book.h"

namespace {

using platform::Adapter;

constexpr Adapter kAdapters[] = {Adapter::vga, Adapter::cga};

// The pixels a 4-connected flood from `seed` reaches without stepping on `border`: what a
// solid fill must paint, worked out independently of the device. Empty when the seed is off
// the screen or has the border colour.
std::vector<bool> reach(const support::Screen& s, int seed_x, int seed_y, int border) {
  // One flag for each pixel, indexed y * width + x like the screen's own pixels, so that painted
  // can walk both together.
  std::vector<bool> seen(s.pixels.size(), false);
  const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < s.width && y < s.height; };
  if (!inside(seed_x, seed_y) || s.at(seed_x, seed_y) == border) return seen;
  std::deque<std::pair<int, int>> todo{{seed_x, seed_y}};
  seen[static_cast<size_t>(seed_y * s.width + seed_x)] = true;
  while (!todo.empty()) {
    const auto [x, y] = todo.front();
    todo.pop_front();
    // Only the four straight neighbours count, so a diagonal line whose pixels touch just at their
    // corners still holds the flood back, as in box B.
    for (const auto& [nx, ny] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}) {
      if (!inside(nx, ny) || s.at(nx, ny) == border) continue;
      const auto at = static_cast<size_t>(ny * s.width + nx);
      // A pixel is marked when it is queued, not when it is taken out, so it enters the queue only
      // once and the loop ends.
      if (!seen[at]) {
        seen[at] = true;
        todo.emplace_back(nx, ny);
      }
    }
  }
  return seen;
}

// The screen is taken by value, so the caller's `before` stays as it was for the later colour
// checks.
support::Screen painted(support::Screen s, const std::vector<bool>& region, int colour) {
  for (size_t i = 0; i < region.size(); ++i) {
    if (region[i]) s.pixels[i] = static_cast<uint8_t>(colour);
  }
  return s;
}

// Reports the first differing pixel rather than two screens' worth of bytes.
void expect_same_screen(const support::Screen& want, const support::Screen& got) {
  // ASSERT_EQ returns from this function alone, which is why it returns void. With unequal sizes
  // the loop could read past the end of `got`.
  ASSERT_EQ(want.pixels.size(), got.pixels.size());
  for (size_t i = 0; i < want.pixels.size(); ++i) {
    if (want.pixels[i] != got.pixels[i]) {
      ADD_FAILURE() << "pixel (" << i % static_cast<size_t>(want.width) << ", "
                    << i / static_cast<size_t>(want.width) << ") is " << int{got.pixels[i]}
                    << ", expected " << int{want.pixels[i]};
      return;
    }
  }
}

// The three ways into a fill. Keyboard and mouse fills are recorded in the action log and a replay
// is not; the mouse seeds two pixels left of the stop where the others seed one.
enum class Variant { keyboard, mouse, replay };

// A picture in the frame colour 3 with small regions that each show one rule of the fill:
//   box A (10..40, 10..40) holding a short line of colour 1,
//   a one-pixel-wide column at x = 51 (walls 50 and 52, rows 11..39),
//   box B (60..100, 10..50) cut by a diagonal from corner to corner,
//   box D (10..40, 60..90) filled with the dense dots of pattern 11 in colour 2,
//   an outline of colour 1 (120..160, 60..100) standing free in the background.
class RegionFill : public ::testing::Test {
 protected:
  // Each call replaces the book, so no paint, log entry or fill style is carried over from an
  // earlier case.
  state::Book& open(Adapter adapter) {
    book_ = std::make_unique<support::TestBook>(adapter);
    auto& gr = book_->book.gr;
    const int border = book_->book.st.layout.BORDER;
    gr.SETLINESTYLE(0, 0, 1);
    gr.SETCOLOR(3);
    gr.RECTANGLE(0, 0, border + 1, border + 1);
    gr.RECTANGLE(10, 10, 40, 40);
    gr.RECTANGLE(50, 10, 52, 40);
    gr.RECTANGLE(60, 10, 100, 50);
    gr.LINE(60, 10, 100, 50);
    gr.RECTANGLE(10, 60, 40, 90);
    gr.SETCOLOR(1);
    gr.LINE(20, 25, 30, 25);
    gr.RECTANGLE(120, 60, 160, 100);
    gr.SETFILLSTYLE(11, 2);
    // The bar covers 11..39 and 61..89 only, which leaves the outline of box D in colour 3.
    gr.BAR(11, 61, 39, 89);
    book_->book.st.COLORF = 3;
    return book_->book;
  }

  std::unique_ptr<support::TestBook> book_;
};

// `stop` and `border_colour` belong together: the colour is that of the pixel at (stop, y) before
// the fill, and it alone bounds the flood.
struct FillCase {
  const char* what;
  Variant variant;
  int x, y;
  uint8_t colour;
  int stop;  // column where the scan stops; -1 for the right frame column BORDER + 1
  int border_colour;
};

TEST_F(RegionFill, SolidFillPaintsWhatAFloodBoundedByTheStopColourReaches) {
  // From (15, 15) the scan stops on the wall at 40 and seeds at 39. In box B row 45 meets the
  // diagonal at x = 95, so that fill stays in the lower half. For the mouse at (51, 25) the stop
  // is 52 and the seed 50, a pixel of the border colour, so nothing is painted; at x = 0 the stop
  // is 1 and the seed -1, again nothing.
  const std::vector<FillCase> cases = {
      {"inside a box, over a line of another colour", Variant::replay, 15, 15, 2, 40, 3},
      {"last pixel before the outline seeds on itself", Variant::keyboard, 39, 30, 2, 40, 3},
      {"mouse seeds two left of the stop pixel", Variant::mouse, 30, 15, 2, 40, 3},
      {"on an outline: the outline and what touches it", Variant::replay, 10, 30, 1, 11, 0},
      {"one half of a box cut by a diagonal", Variant::replay, 95, 20, 1, 100, 3},
      {"the other half", Variant::keyboard, 65, 45, 2, 95, 3},
      {"one-pixel column from the keyboard", Variant::keyboard, 51, 25, 1, 52, 3},
      {"one-pixel column from the mouse seeds on its wall", Variant::mouse, 51, 25, 1, 52, 3},
      {"region reaching the frame paints over other outlines", Variant::replay, 170, 80, 2, -1, 3},
      {"a dot of an earlier pattern fill", Variant::replay, 12, 62, 1, 13, 0},
      {"between the dots: bounded by the dots' colour alone", Variant::replay, 13, 62, 1, 14, 2},
      {"mouse on the left frame column seeds off the screen", Variant::mouse, 0, 30, 1, 1, 0},
  };
  for (const Adapter adapter : kAdapters) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(adapter == Adapter::vga ? "vga: " : "cga: ") + c.what);
      state::Book& b = open(adapter);
      state::State& st = b.st;
      const int stop = c.stop < 0 ? st.layout.BORDER + 1 : c.stop;
      const int offset = c.variant == Variant::mouse ? 2 : 1;
      // The keyboard shows its cursor again afterwards: a one-pixel image of colour 1 here.
      b.gr.PUTPIXEL(300, 190, 1);
      st.SAUCER.resize(b.gr.IMAGESIZE(300, 190, 300, 190));
      b.gr.GETIMAGE(300, 190, 300, 190, st.SAUCER);
      b.gr.PUTPIXEL(300, 190, 0);

      // Taken after the helper pixel is back to 0, so making the cursor image leaves no trace in
      // the comparison.
      const support::Screen before = book_->screen();
      support::Screen want =
          painted(before, reach(before, stop - offset, c.y, c.border_colour), c.colour);
      st.SELCOLOR = c.colour;
      st.SELPATTERN = 1;
      switch (c.variant) {
        case Variant::keyboard:
          st.CURX = static_cast<int16_t>(c.x);
          st.CURY = static_cast<int16_t>(c.y);
          colouring::keyboard_fill(b);
          // The cursor is put back by XOR, so its one pixel of colour 1 flips the lowest bit of
          // the fresh paint: colour 2 shows as 3 there, and colour 1 as 0.
          want.pixels[static_cast<size_t>(c.y * want.width + c.x)] ^= 1;
          // The scan must not show in the keyboard cursor, which is back at its own point
          // afterwards.
          EXPECT_EQ(st.CURX, c.x);
          EXPECT_EQ(st.CURY, c.y);
          EXPECT_EQ(st.PREVX, c.x);
          break;
        case Variant::mouse:
          st.GRX = static_cast<uint16_t>(c.x);
          st.GRY = static_cast<uint16_t>(c.y);
          mouse::MOUPICTURE(b);
          // The mouse scan moves GRX along the row and leaves it at the stop, while CURX and CURY
          // receive the point clicked.
          EXPECT_EQ(st.GRX, stop);
          EXPECT_EQ(st.CURX, c.x);
          EXPECT_EQ(st.CURY, c.y);
          break;
        case Variant::replay:
          st.CURX = static_cast<int16_t>(c.x);
          st.CURY = static_cast<int16_t>(c.y);
          colouring::replay_fill(b);
          // A replay does not put the point back, so CURX ends where the scan stopped.
          EXPECT_EQ(st.CURX, stop);
          break;
      }
      EXPECT_EQ(st.ORGCOL, before.at(c.x, c.y));
      EXPECT_EQ(st.BORDERCOLOR, c.border_colour);
      expect_same_screen(want, book_->screen());
    }
  }
}

TEST_F(RegionFill, KeyboardAndMouseFillsAreRecordedBeforeTheyPaintAndTheReplayIsNot) {
  state::Book& b = open(Adapter::vga);
  state::State& st = b.st;
  st.SELCOLOR = 5;
  st.SELPATTERN = 7;
  st.SWDOT = 1;  // left over: a fill never records the pencil code
  st.CURX = 31;
  st.CURY = 17;
  colouring::keyboard_fill(b);
  st.GRX = 171;
  st.GRY = 80;
  mouse::MOUPICTURE(b);
  st.CURX = 95;
  st.CURY = 20;
  colouring::replay_fill(b);
  // The log begins at word 1 and an action takes four words, so two recorded fills leave the next
  // free word at 1 + 2 * 4 = 9. The replayed fill adds nothing.
  EXPECT_EQ(st.ISAVE, 9);
  EXPECT_EQ(st.SWDOT, 0);
  const std::vector<uint16_t> words(st.VARE1.begin() + 1, st.VARE1.begin() + 9);
  // Each action is x / 2, y / 2, colour, pattern: (31, 17) gives 15, 8 and (171, 80) gives 85, 40.
  // Recording after the scan would have logged 20 for the first x, half of the stop at 40.
  EXPECT_EQ(words, (std::vector<uint16_t>{15, 8, 5, 7, 85, 40, 5, 7}));
}

TEST_F(RegionFill, PatternAboveElevenFillsWithTheStyleSetLast) {
  const auto fill = [](state::Book& b, uint8_t colour, uint8_t pattern, int16_t x, int16_t y) {
    b.st.SELCOLOR = colour;
    b.st.SELPATTERN = pattern;
    b.st.CURX = x;
    b.st.CURY = y;
    colouring::replay_fill(b);
  };
  // The reference: box A filled with colour 1 and pattern 2 directly.
  fill(open(Adapter::cga), 1, 2, 15, 15);
  const support::Screen first = book_->screen();

  state::Book& b = open(Adapter::cga);
  // Sets the style through a fill in box B, leaving box A untouched for the next call. That one
  // asks for colour 3 and pattern 12, yet must paint box A just like the reference, so the colour
  // too comes from the earlier style.
  fill(b, 1, 2, 95, 20);
  fill(b, 3, 12, 15, 15);
  const support::Screen second = book_->screen();
  for (int y = 11; y < 40; ++y) {
    for (int x = 11; x < 40; ++x) ASSERT_EQ(second.at(x, y), first.at(x, y)) << x << "," << y;
  }
}

TEST_F(RegionFill, ScanThatFindsNoOtherColourStopsAtTheLastColumnAndFillsNothing) {
  struct Case {
    const char* what;
    int x;  // -1 for the last column
  };
  for (const Case c : {Case{"empty row, no frame", 5}, Case{"point on the last column", -1}}) {
    SCOPED_TRACE(c.what);
    book_ = std::make_unique<support::TestBook>(Adapter::vga);
    state::Book& b = book_->book;
    const int last = b.gr.GETMAXX();
    // Left of the last column: a flood bounded by the point's own colour would paint it.
    if (c.x < 0) b.gr.PUTPIXEL(last - 1, 5, 4);
    const support::Screen before = book_->screen();
    b.st.SELCOLOR = 2;
    b.st.CURX = static_cast<int16_t>(c.x < 0 ? last : c.x);
    b.st.CURY = 5;
    colouring::replay_fill(b);
    // The scan runs out of columns at GETMAXX without finding a border, and the screen must stay
    // as it was.
    EXPECT_EQ(b.st.CURX, last);
    expect_same_screen(before, book_->screen());
  }
}

TEST_F(RegionFill, PencilDotIsTheSquareLeftAndAboveItsPointClippedAtTheEdge) {
  struct Case {
    int x, y;
    std::vector<std::pair<int, int>> lit;
  };
  // The dot covers columns x - 1 to x and rows y - 1 to y, so (30, 30) lights 29 and 30 on both
  // axes.
  const std::vector<Case> cases = {
      {30, 30, {{29, 29}, {30, 29}, {29, 30}, {30, 30}}},
      {1, 1, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},  // paints into the frame
      {0, 10, {{0, 9}, {0, 10}}},                // column -1 is off the screen
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    book_ = std::make_unique<support::TestBook>(Adapter::cga);
    state::Book& b = book_->book;
    support::Screen want = book_->screen();
    b.st.SELCOLOR = 2;
    colouring::pencil_dot(b, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), false);
    for (auto [x, y] : c.lit) want.pixels[static_cast<size_t>(y * want.width + x)] = 2;
    expect_same_screen(want, book_->screen());
    // With `false` as its last argument the dot is not logged, and ISAVE keeps its starting value
    // 1.
    EXPECT_EQ(b.st.ISAVE, 1);
  }
}

TEST_F(RegionFill, RecordedDotLogsThePencilCodeAndLeavesTheFlagDown) {
  state::Book& b = open(Adapter::vga);
  state::State& st = b.st;
  st.SELCOLOR = 9;
  // A pattern other than 99, to show that the logged fourth word is the pencil code and not the
  // selection.
  st.SELPATTERN = 4;
  st.CURX = 201;
  st.CURY = 33;
  colouring::pencil_dot(b, st.CURX, st.CURY, true);
  EXPECT_EQ(st.ISAVE, 5);
  EXPECT_EQ(st.SWDOT, 0);
  // 201 / 2 = 100 and 33 / 2 = 16, both rounded down.
  EXPECT_EQ((std::vector<uint16_t>(st.VARE1.begin() + 1, st.VARE1.begin() + 5)),
            (std::vector<uint16_t>{100, 16, 9, 99}));
  EXPECT_EQ(b.gr.GETPIXEL(200, 32), 9);
}

}  // namespace
