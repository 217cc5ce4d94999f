#include "colouring/action_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

#include "colouring/region_fill.h"
#include "files/coloured_picture.h"
#include "files/line_drawing.h"
#include "support/test_book.h"
#include "support/test_files.h"

namespace {

using support::drawing_file;

// Lines of colour 3 on every tenth cell row and column: closed squares of 9 x 9 cells.
int grid(int cx, int cy) {
  return cx % 10 == 0 || cy % 10 == 0 ? 3 : 0;
}

struct Action {
  int16_t x, y;
  uint8_t colour, pattern;  // pattern 99: a pencil dot
};

// The VGA picture area with its frame, which is all a restore promises to bring back.
std::vector<uint8_t> picture_area(const state::Book& b) {
  std::vector<uint8_t> area;
  for (int y = 0; y <= b.st.layout.BORDER + 1; ++y) {
    for (int x = 0; x <= b.st.layout.BORDER + 1; ++x)
      area.push_back(static_cast<uint8_t>(b.gr.GETPIXEL(x, y)));
  }
  return area;
}

class ActionLog : public ::testing::Test {
 protected:
  // A picture started from the grid drawing, with a cursor image that leaves no trace.
  state::Book& start(const std::function<int(int, int)>& drawing = grid) {
    book_ = std::make_unique<support::TestBook>(platform::Adapter::vga);
    state::Book& b = book_->book;
    const auto bytes = drawing_file(drawing);
    const auto path = book_->dir.path / "fl1.pic";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    b.st.FLNAMEPIC = path.string();
    b.st.NEWPIC = 'y';
    files::PICTURE(b);
    b.st.SAUCER.resize(b.gr.IMAGESIZE(639, 479, 639, 479));
    b.gr.GETIMAGE(639, 479, 639, 479, b.st.SAUCER);
    return b;
  }

  // Made as the child makes them: from the keyboard cursor, recorded.
  static void act(state::Book& b, const Action& a) {
    b.st.CURX = a.x;
    b.st.CURY = a.y;
    b.st.SELCOLOR = a.colour;
    if (a.pattern == 99) {
      colouring::pencil_dot(b, a.x, a.y, true);
    } else {
      b.st.SELPATTERN = a.pattern;
      colouring::keyboard_fill(b);
    }
  }

  std::unique_ptr<support::TestBook> book_;
};

// Even points, so that the halved coordinates lose nothing; later actions paint over
// earlier ones.
const std::vector<Action> kActions = {
    {30, 30, 4, 1}, {32, 32, 5, 99}, {50, 30, 6, 3}, {30, 30, 7, 1}, {70, 70, 2, 99},
};

TEST_F(ActionLog, RestoreReplaysAllButTheLastTwoActions) {
  struct Case {
    size_t made;
    size_t shown;  // actions whose effect the picture shows after F6
    int16_t isave;
  };
  for (const Case c : {Case{0, 0, 1}, Case{1, 0, 1}, Case{2, 0, 1}, Case{5, 3, 13}}) {
    SCOPED_TRACE(testing::Message() << c.made << " actions");
    state::Book& b = start();
    std::vector<std::vector<uint8_t>> after{picture_area(b)};
    for (size_t k = 0; k < c.made; ++k) {
      act(b, kActions[k]);
      after.push_back(picture_area(b));
    }
    colouring::TRESPIC(b);
    EXPECT_EQ(b.st.ISAVE, c.isave);
    EXPECT_TRUE(picture_area(b) == after[c.shown]);
    // The next action goes where the log now ends.
    act(b, {90, 90, 9, 1});
    EXPECT_EQ(b.st.VARE1[static_cast<size_t>(c.isave)], 45);
  }
}

TEST_F(ActionLog, EachRestoreTakesTwoMoreAwayAndLeavesTheLastReplayedSelection) {
  state::Book& b = start();
  std::vector<std::vector<uint8_t>> after{picture_area(b)};
  for (const Action& a : kActions) {
    act(b, a);
    after.push_back(picture_area(b));
  }
  colouring::TRESPIC(b);
  // The last replayed action is the fill at (50, 30), whose scan stopped at the next line.
  EXPECT_EQ(b.st.SELCOLOR, 6);
  EXPECT_EQ(b.st.SELPATTERN, 3);
  EXPECT_EQ(b.st.CURX, 61);
  EXPECT_EQ(b.st.CURY, 30);
  colouring::TRESPIC(b);
  EXPECT_EQ(b.st.ISAVE, 5);
  EXPECT_TRUE(picture_area(b) == after[1]);
}

TEST_F(ActionLog, OddPointIsReplayedOnePixelLeftAndUp) {
  state::Book& b = start();
  // (103, 63) lies in a square; (102, 62) on the lines of cells 50 and 30.
  act(b, {103, 63, 4, 1});
  act(b, {200, 200, 5, 99});
  act(b, {210, 210, 5, 99});
  EXPECT_EQ(b.st.VARE1[1], 51);
  EXPECT_EQ(b.st.VARE1[2], 31);
  EXPECT_EQ(b.gr.GETPIXEL(103, 63), 4);
  colouring::TRESPIC(b);
  EXPECT_EQ(b.gr.GETPIXEL(103, 63), 0);
  EXPECT_EQ(b.gr.GETPIXEL(102, 62), 4);  // the replay painted the lines instead
}

TEST_F(ActionLog, FullLogDropsFurtherActionsAndTheRestoreKeepsTheFirst1998) {
  state::Book& b = start([](int, int) { return 0; });
  constexpr int kMade = 2003;
  const auto point = [](int k) {
    return std::pair<int16_t, int16_t>(static_cast<int16_t>(4 + 4 * (k % 98)),
                                       static_cast<int16_t>(4 + 4 * (k / 98)));
  };
  for (int k = 0; k < kMade; ++k) {
    const auto [x, y] = point(k);
    act(b, {x, y, static_cast<uint8_t>(1 + k % 15), 99});
  }
  EXPECT_EQ(b.st.ISAVE, 8001);
  for (size_t w = 8001; w <= 8008; ++w) EXPECT_EQ(b.st.VARE1[w], 0) << w;
  colouring::TRESPIC(b);
  EXPECT_EQ(b.st.ISAVE, 7993);
  for (int k = 0; k < kMade; ++k) {
    const auto [x, y] = point(k);
    ASSERT_EQ(b.gr.GETPIXEL(x, y), k < 1998 ? 1 + k % 15 : 0) << "action " << k + 1;
  }
}

TEST_F(ActionLog, ReplayGoesOnWhenTheBaseCannotBeOpened) {
  state::Book& b = start();
  act(b, {300, 300, 6, 99});
  act(b, {310, 300, 6, 99});
  act(b, {320, 300, 6, 99});
  b.st.FLNAMEPIC = (book_->dir.path / "gone.pic").string();
  colouring::TRESPIC(b);
  EXPECT_TRUE(b.st.ERR);
  EXPECT_EQ(b.gr.GETPIXEL(300, 300), 6);
  EXPECT_EQ(b.gr.GETPIXEL(310, 300), 0);
  EXPECT_EQ(b.gr.GETPIXEL(0, 0), 0);  // no frame
  EXPECT_EQ(b.st.ISAVE, 5);
}

TEST_F(ActionLog, ContinuedPictureIsRestoredFromItsColouredFile) {
  state::Book& b = start();
  // A coloured picture whose first 10 pairs paint the top rows in colour 5.
  std::vector<uint8_t> block(7920, 0);
  for (size_t k = 0; k < 10; ++k) {
    block[2 * k] = 5;
    block[2 * k + 1] = 255;
  }
  const auto col = book_->dir.path / "fl1.col";
  std::ofstream(col, std::ios::binary).write(reinterpret_cast<const char*>(block.data()), 7920);
  b.st.FLNAMECOL = col.string();
  b.st.NEWPIC = 'n';
  b.gr.CLEARDEVICE();
  files::VESPRINTURE(b);
  act(b, {30, 30, 4, 99});
  const auto after_first = picture_area(b);
  act(b, {50, 30, 6, 99});
  act(b, {70, 30, 7, 99});
  colouring::TRESPIC(b);
  EXPECT_TRUE(picture_area(b) == after_first);
  EXPECT_EQ(b.gr.GETPIXEL(396, 6), 5);  // 2550 pixels: six rows and a bit
  EXPECT_EQ(b.gr.GETPIXEL(0, 0), 3);    // the frame in the drawing's colour
}

}  // namespace
