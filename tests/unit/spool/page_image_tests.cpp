#include "spool/page_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace spool {
namespace {

using Bytes = std::vector<uint8_t>;

// A dump's opening and one band header of `columns` columns, as the book sends them.
Bytes dump_of(int columns) {
  Bytes dump = {0x1B,
                '~',
                '5',
                '1',
                0x1B,
                'A',
                8,
                0x1B,
                '2',
                '\r',
                0x1B,
                '*',
                4,
                static_cast<uint8_t>(columns % 256),
                static_cast<uint8_t>(columns / 256)};
  dump.resize(dump.size() + static_cast<size_t>(columns), 0xFF);
  dump.push_back('\n');
  return dump;
}

// A screen of 8 x 6 pixels whose top-left corner holds a frame in colour 2 with sides of
// `across` and `down` pixels.
struct Screen {
  Screen(int across, int down) {
    for (int i = 0; i < across; ++i) set(i, 0, 2);
    for (int i = 0; i < down; ++i) set(0, i, 2);
  }
  void set(int x, int y, uint8_t c) { pixels[static_cast<size_t>(y) * 8 + x] = c; }
  platform::Screen view() const {
    platform::Screen screen;
    screen.width = 8;
    screen.height = 6;
    screen.pixels = pixels;
    screen.palette = palette;
    return screen;
  }
  Bytes pixels = Bytes(48, 0);
  std::vector<platform::Rgb> palette = {{0, 0, 0}, {0, 0, 0xAA}, {0xFF, 0xFF, 0x55}, {1, 2, 3}};
};

TEST(FramedPicture, IsTheSquareTheFramesTopAndLeftLinesSpan) {
  struct Case {
    int across, down, side;
  };
  const Case cases[] = {{5, 5, 5}, {5, 3, 3}, {2, 6, 2}, {8, 6, 6}, {1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.across) + " x " + std::to_string(c.down));
    Screen screen(c.across, c.down);
    screen.set(7, 5, 2);  // the frame's colour elsewhere is no frame
    const formats::IndexedImage picture = framed_picture(screen.view());
    EXPECT_EQ(picture.width, c.side);
    EXPECT_EQ(picture.height, c.side);
    EXPECT_EQ(picture.pixels.size(), static_cast<size_t>(c.side * c.side));
    EXPECT_EQ(picture.palette.size(), 4u);
  }
  EXPECT_EQ(framed_picture(platform::Screen{}).width, 0);
}

TEST(ColourPicture, FrameColourIsInkBackgroundIsPaperOthersAsOnScreen) {
  Screen screen(5, 5);
  screen.set(2, 2, 1);
  screen.set(3, 3, 3);
  const formats::IndexedImage picture = framed_picture(screen.view());
  const PageImage image = colour_picture(picture, dump_of(398));
  ASSERT_EQ(image.width, 5);  // the frame's, whatever the dump's width
  ASSERT_EQ(image.height, 5);
  const auto at = [&](int x, int y) { return image.pixels[static_cast<size_t>(y) * 5 + x]; };
  EXPECT_EQ(at(0, 0).r, 0);
  EXPECT_EQ(at(4, 0).g, 0);
  EXPECT_EQ(at(1, 1).r, 0xFF);  // colour 0: paper
  EXPECT_EQ(at(1, 1).b, 0xFF);
  EXPECT_EQ(at(2, 2).b, 0xAA);  // colour 1 is not the frame's here: as on the screen
  EXPECT_EQ(at(3, 3).g, 2);
  EXPECT_TRUE(colour_picture(picture, Bytes{0x1B, '~', '5', '1'}).empty());
}

TEST(DotsPicture, CoversWhatTheHeadPrintedAtTheDotsTrueShape) {
  const PageImage image = dots_picture(dump_of(398));
  // 80 dots an inch across and 72 down, at 360 pixels an inch.
  EXPECT_EQ(image.width, 1791);
  EXPECT_EQ(image.height, 40);
  EXPECT_EQ(image.pixels.front().r, 0);
  EXPECT_TRUE(dots_picture(Bytes{0x1B, '~', '5', '1', '\r'}).empty());
}

}  // namespace
}  // namespace spool
