/*
 * Checks how the device copies rectangles between its screen and byte blocks. The usual path is to
 * draw on a freshly opened device, capture a block through image_of, put it back somewhere else
 * and compare pixels. A block has to be sized with IMAGESIZE before GETIMAGE fills it, and
 * PUTIMAGE is given no width or height, so it depends on what the block says about itself. The
 * edge and malformed-block tests pin what happens when an image cannot be stored or drawn whole.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/graphics.h"
#include "unit/platform/graphics_fixture.h"

namespace {

using graphics_fixture::adapter_name;
using graphics_fixture::Device;
using platform::Adapter;
using platform::COPYPUT;
using platform::XORPUT;

// A screen with something different at every pixel near the top left, so a misplaced copy
// shows.
void draw_scenery(platform::Graphics& gr) {
  // The remainder keeps the colour within the adapter's range: at (26,3) the sum is 269, which
  // gives 13 with 16 colours and 1 with 4.
  const int max = gr.GETMAXCOLOR();
  for (int y = 0; y < gr.height(); ++y) {
    for (int x = 0; x < gr.width(); ++x) gr.PUTPIXEL(x, y, (x * 7 + y * 3 + x * y) % (max + 1));
  }
}

std::vector<uint8_t> image_of(const platform::Graphics& gr, int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> block(gr.IMAGESIZE(x1, y1, x2, y2));
  gr.GETIMAGE(x1, y1, x2, y2, block);
  return block;
}

TEST(GraphicsImage, CopyPut_PutsTheCapturedRectangleBack) {
  for (Adapter adapter : {Adapter::vga, Adapter::cga}) {
    SCOPED_TRACE(adapter_name(adapter));
    Device d(adapter);
    draw_scenery(d.gr);
    // Covers columns 10 to 25 and rows 3 to 17, 16 by 15 pixels. The copy at (100,50) does not
    // overlap it, so the source can still be read for the comparison.
    const auto block = image_of(d.gr, 25, 3, 10, 17);  // corners in either order
    d.gr.PUTIMAGE(100, 50, block, COPYPUT);
    for (int y = 0; y <= 14; ++y) {
      for (int x = 0; x <= 15; ++x) {
        ASSERT_EQ(d.gr.GETPIXEL(100 + x, 50 + y), d.gr.GETPIXEL(10 + x, 3 + y)) << x << "," << y;
      }
    }
    EXPECT_NE(d.gr.GETPIXEL(116, 50), d.gr.GETPIXEL(26, 3)) << "no wider than the image";
  }
}

TEST(GraphicsImage, XorPut_TwiceLeavesTheScreenAsItWas) {
  for (Adapter adapter : {Adapter::vga, Adapter::cga}) {
    SCOPED_TRACE(adapter_name(adapter));
    Device d(adapter);
    draw_scenery(d.gr);
    const auto block = image_of(d.gr, 0, 0, 20, 9);
    const auto before = d.pixels();
    d.gr.PUTIMAGE(37, 41, block, XORPUT);
    // (40,45) lies 3 right and 4 down from the put position, so it combines with the image's pixel
    // (3,4), which the put did not touch.
    EXPECT_EQ(d.gr.GETPIXEL(40, 45),
              before[static_cast<size_t>(45 * d.gr.width() + 40)] ^ d.gr.GETPIXEL(3, 4));
    EXPECT_NE(d.pixels(), before);
    d.gr.PUTIMAGE(37, 41, block, XORPUT);
    EXPECT_EQ(d.pixels(), before);
  }
}

TEST(GraphicsImage, PutImage_EdgeRules) {
  struct EdgeCase {
    const char* name;
    int x, y;
    int rows_drawn;  // of the 6 rows of the image
  };
  for (Adapter adapter : {Adapter::vga, Adapter::cga}) {
    Device d(adapter);
    const int w = d.gr.width(), h = d.gr.height();
    // The two edges differ: an image that crosses the right edge by a single column is dropped
    // whole, while one that crosses the bottom loses only the rows below it. A negative x or y
    // also drops it.
    const EdgeCase cases[] = {
        {"fits at the right edge", w - 10, 0, 6},
        {"one pixel past the right edge", w - 9, 0, 0},
        {"far past the right edge", INT_MAX, 0, 0},
        {"left of the screen", -1, 0, 0},
        {"above the screen", 0, -1, 0},
        {"fits at the bottom", 0, h - 6, 6},
        {"bottom rows cut off", 5, h - 2, 2},
        {"below the screen", 0, h, 0},
        {"far below", 0, INT_MAX, 0},
    };
    d.gr.SETFILLSTYLE(platform::SOLIDFILL, 1);
    d.gr.BAR(0, 0, 9, 5);
    const auto block = image_of(d.gr, 0, 0, 9, 5);
    d.gr.CLEARDEVICE();
    for (const EdgeCase& c : cases) {
      SCOPED_TRACE(adapter_name(adapter) + ": " + c.name);
      d.gr.CLEARDEVICE();
      d.gr.PUTIMAGE(c.x, c.y, block, COPYPUT);
      int lit = 0;
      // The image is solid colour 1 on a cleared screen, so the sum of the pixels is the number
      // drawn: two visible rows give 20.
      for (uint8_t pixel : d.pixels()) lit += pixel;
      EXPECT_EQ(lit, 10 * c.rows_drawn);
      if (c.rows_drawn > 0) {
        EXPECT_EQ(d.gr.GETPIXEL(c.x, c.y), 1);
        EXPECT_EQ(d.gr.GETPIXEL(c.x + 9, c.y + c.rows_drawn - 1), 1);
      }
    }
  }
}

TEST(GraphicsImage, GetImage_StoresBackgroundForWhatLiesOffTheScreen) {
  Device d(Adapter::cga);
  d.gr.SETFILLSTYLE(platform::SOLIDFILL, 2);
  d.gr.BAR(0, 0, 319, 199);
  // Both 6 by 5 rectangles hang over a corner and keep a 3 by 3 part on the screen, columns 0 to 2
  // in the first and 317 to 319 in the second.
  for (const auto& [x1, y1] : {std::pair{-3, -2}, std::pair{317, 197}}) {
    const auto block = image_of(d.gr, x1, y1, x1 + 5, y1 + 4);
    ASSERT_EQ(block.size(), d.gr.IMAGESIZE(0, 0, 5, 4));
    d.gr.CLEARDEVICE();
    d.gr.PUTIMAGE(100, 100, block, COPYPUT);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 6; ++x) {
        const int sx = x1 + x, sy = y1 + y;
        const bool on_screen = sx >= 0 && sy >= 0 && sx < 320 && sy < 200;
        EXPECT_EQ(d.gr.GETPIXEL(100 + x, 100 + y), on_screen ? 2 : 0) << sx << "," << sy;
      }
    }
    // CLEARDEVICE wiped the source, so it is painted again for the next corner.
    d.gr.BAR(0, 0, 319, 199);
  }
}

TEST(GraphicsImage, ImageSize_GrowsWithTheAreaWhicheverCornersComeFirst) {
  Device d(Adapter::vga);
  const unsigned help = d.gr.IMAGESIZE(0, 0, 250, 150);
  EXPECT_GE(help, 251u * 151u);
  EXPECT_EQ(d.gr.IMAGESIZE(250, 150, 0, 0), help);
  EXPECT_EQ(d.gr.IMAGESIZE(-10, 400, 240, 550), help) << "off the screen costs the same";
  // One more column of 151 rows costs 151 bytes, one a pixel, and nothing else in the size
  // changes.
  EXPECT_EQ(d.gr.IMAGESIZE(0, 0, 251, 150) - help, 151u);
}

TEST(GraphicsImage, BlocksThatCannotHoldTheImage_AreLeftAloneOrNotDrawn) {
  Device d(Adapter::vga);
  draw_scenery(d.gr);
  const auto before = d.pixels();

  // A rectangle too large for any block gets size 0, and nothing is written into a block
  // smaller than the image.
  EXPECT_EQ(d.gr.IMAGESIZE(INT_MIN, 0, INT_MAX, 0), 0u);
  // One byte short of a 10 by 10 image; the filler value would reveal even a partial write.
  std::vector<uint8_t> small(d.gr.IMAGESIZE(0, 0, 9, 9) - 1, 0xAB);
  d.gr.GETIMAGE(0, 0, 9, 9, small);
  EXPECT_EQ(small, std::vector<uint8_t>(small.size(), 0xAB));

  const auto good = image_of(d.gr, 0, 0, 9, 9);
  std::vector<uint8_t> header_only(good.begin(), good.begin() + 4);
  std::vector<uint8_t> cut_short(good.begin(), good.end() - 1);
  std::vector<uint8_t> no_width = good;
  no_width[0] = no_width[1] = 0;
  std::vector<uint8_t> claims_more = good;
  claims_more[3] = 0x7F;
  const std::vector<uint8_t> malformed[] = {{},        {10, 0, 10}, header_only,
                                            cut_short, no_width,    claims_more};
  // A 10 by 10 image fits at (300,300), so only the block itself can be the reason that nothing is
  // drawn.
  for (const auto& block : malformed) {
    d.gr.PUTIMAGE(300, 300, block, COPYPUT);
    d.gr.PUTIMAGE(300, 300, block, XORPUT);
  }
  d.gr.PUTIMAGE(300, 300, good, 2);  // a put mode the device does not have
  EXPECT_EQ(d.pixels(), before);
}

}  // namespace
