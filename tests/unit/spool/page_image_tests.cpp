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

TEST(ColourPicture, FrameColourIsInkBackgroundIsPaperOthersAsOnScreen) {
  Screen screen{8, 6, Bytes(48, 0), {{0, 0, 0}, {0, 0, 0xAA}, {0xFF, 0xFF, 0x55}, {1, 2, 3}}};
  const auto set = [&](int x, int y, uint8_t c) {
    screen.pixels[static_cast<size_t>(y) * 8 + x] = c;
  };
  for (int i = 0; i < 5; ++i) set(i, 0, 2), set(0, i, 2);  // the frame, in colour 2
  set(2, 2, 1);
  set(3, 3, 3);
  const PageImage image = colour_picture(screen, dump_of(5));
  ASSERT_EQ(image.width, 5);  // the dump's width, no more than the screen is high
  ASSERT_EQ(image.height, 5);
  const auto at = [&](int x, int y) { return image.pixels[static_cast<size_t>(y) * 5 + x]; };
  EXPECT_EQ(at(0, 0).r, 0);
  EXPECT_EQ(at(4, 0).g, 0);
  EXPECT_EQ(at(1, 1).r, 0xFF);  // colour 0: paper
  EXPECT_EQ(at(1, 1).b, 0xFF);
  EXPECT_EQ(at(2, 2).b, 0xAA);  // colour 1 is not the frame's here: as on the screen
  EXPECT_EQ(at(3, 3).g, 2);
  EXPECT_TRUE(colour_picture(screen, Bytes{0x1B, '~', '5', '1'}).empty());
  EXPECT_EQ(colour_picture(screen, dump_of(640)).width, 6);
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
