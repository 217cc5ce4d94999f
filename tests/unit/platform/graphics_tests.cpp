/*
 * Checks the device's modes, drawing state and shapes by reading its pixels back, with a recording
 * host standing in for a real screen. Mode tests build the device by hand to control each
 * INITGRAPH call; the drawing tests start from a Device that is already open. Expected pictures
 * come from independent, slower models: reference_line walks a line step by step, and
 * pattern_pixel looks up one pixel of a fill. Colour and fill style are state kept in the device,
 * so they have to be set before the call that draws with them. Extreme coordinates recur because
 * clipping must not overflow or shift what stays visible.
 */
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <utility>

#include "platform/fill_patterns.h"
#include "unit/platform/graphics_fixture.h"

namespace {

using graphics_fixture::adapter_name;
using graphics_fixture::Device;
using graphics_fixture::differences;
using graphics_fixture::RecordingHost;
using platform::Adapter;
using platform::Graphics;

// One INITGRAPH request, and whether a device of this adapter should accept it.
struct OpenCase {
  Adapter adapter;
  int16_t driver, mode;
  bool opens;
};

TEST(GraphicsMode, DetectGraph_ReportsTheAdapter) {
  RecordingHost host;
  int16_t driver = 0, mode = 0;
  // Detection works on a device that was never opened, and overwrites both arguments.
  Graphics(Adapter::vga, host).DETECTGRAPH(driver, mode);
  EXPECT_EQ(driver, 9);
  EXPECT_EQ(mode, 2);
  Graphics(Adapter::cga, host).DETECTGRAPH(driver, mode);
  EXPECT_EQ(driver, 1);
  EXPECT_EQ(mode, 4);
}

TEST(GraphicsMode, InitGraph_OpensOnlyTheAdaptersOwnMode) {
  // The CGA device reports mode 4 when detected but opens only with mode 0 here, so a detected
  // mode cannot simply be passed on for that adapter.
  const OpenCase cases[] = {
      {Adapter::vga, 9, 2, true},  {Adapter::vga, 9, 1, false}, {Adapter::vga, 1, 0, false},
      {Adapter::cga, 1, 0, true},  {Adapter::cga, 1, 4, false}, {Adapter::cga, 1, 1, false},
      {Adapter::cga, 9, 2, false}, {Adapter::vga, 0, 0, false},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(adapter_name(c.adapter) + " " + std::to_string(c.driver) + "/" +
                 std::to_string(c.mode));
    RecordingHost host;
    Graphics gr(c.adapter, host);
    gr.INITGRAPH(c.driver, c.mode, "");
    // Kept in a variable because reading the result resets it; a second call could not tell
    // success from failure.
    const int result = gr.GRAPHRESULT();
    EXPECT_EQ(gr.GRAPHRESULT(), 0) << "the result is reset once read";
    EXPECT_EQ(gr.is_open(), c.opens);
    if (c.opens) {
      EXPECT_EQ(result, 0);
      ASSERT_EQ(host.opened.size(), 1u);
      EXPECT_EQ(host.opened[0].width, gr.GETMAXX() + 1);
      EXPECT_EQ(host.opened[0].height, gr.GETMAXY() + 1);
    } else {
      EXPECT_LT(result, 0);
      // A refused driver or mode is turned down before the host is asked for a screen.
      EXPECT_TRUE(host.opened.empty());
    }
  }
}

TEST(GraphicsMode, InitGraph_FailsWhenNoScreenOpens) {
  RecordingHost host;
  host.accepts = false;
  Graphics gr(Adapter::vga, host);
  gr.INITGRAPH(9, 2, "");
  EXPECT_LT(gr.GRAPHRESULT(), 0);
  EXPECT_FALSE(gr.is_open());
  // The host never opened a screen, so closing must not reach it: closes stays 0.
  gr.CLOSEGRAPH();
  EXPECT_EQ(host.closes, 0);
}

TEST(GraphicsMode, InitGraph_ClearsAndSetsTheDefaults) {
  for (Adapter adapter : {Adapter::vga, Adapter::cga}) {
    SCOPED_TRACE(adapter_name(adapter));
    Device d(adapter);
    const int max = d.gr.GETMAXCOLOR();
    EXPECT_EQ(max, adapter == Adapter::vga ? 15 : 3);
    EXPECT_EQ(d.gr.GETMAXX(), adapter == Adapter::vga ? 639 : 319);
    EXPECT_EQ(d.gr.GETMAXY(), adapter == Adapter::vga ? 479 : 199);
    ASSERT_EQ(d.gr.palette().size(), static_cast<size_t>(max + 1));
    // Moves colour, fill, text size and pixels away from their defaults, so that the second
    // INITGRAPH has something to reset.
    d.gr.SETCOLOR(1);
    d.gr.SETFILLSTYLE(4, 2);
    d.gr.SETTEXTSTYLE(0, 0, 2);
    d.gr.BAR(0, 0, 50, 50);
    d.gr.INITGRAPH(adapter == Adapter::vga ? 9 : 1, adapter == Adapter::vga ? 2 : 0, "");
    EXPECT_EQ(d.gr.GRAPHRESULT(), 0);
    EXPECT_EQ(d.pixels(), std::vector<uint8_t>(d.pixels().size(), 0));
    EXPECT_EQ(d.gr.GETCOLOR(), max);
    EXPECT_EQ(d.gr.GETFILLSETTINGS().pattern, platform::SOLIDFILL);
    EXPECT_EQ(d.gr.GETFILLSETTINGS().colour, max);
    EXPECT_EQ(d.gr.TEXTHEIGHT("A"), 8);
    EXPECT_EQ(d.host.opened.size(), 1u) << "an open screen is not opened twice";
  }
}

TEST(GraphicsMode, CloseGraph_ClosesOnceAndKeepsTheLastScreen) {
  RecordingHost host;
  Graphics gr(Adapter::vga, host);
  gr.CLOSEGRAPH();
  gr.RESTORECRTMODE();
  EXPECT_EQ(host.closes, 0) << "harmless when not open";
  gr.INITGRAPH(9, 2, "");
  gr.PUTPIXEL(3, 4, 5);
  gr.RESTORECRTMODE();
  // RESTORECRTMODE has already closed the screen, so this call finds nothing to close and the
  // count stays at 1. The pixels outlive the host's screen and can still be read.
  gr.CLOSEGRAPH();
  EXPECT_EQ(host.closes, 1);
  EXPECT_FALSE(gr.is_open());
  EXPECT_EQ(gr.GETPIXEL(3, 4), 5);
}

TEST(GraphicsState, SetFillStyle_RefusesPatternsOutsideTheTwelve) {
  Device d(Adapter::vga);
  // Neither value is a default, so a refused call that reset the style, or changed just the
  // colour, would show.
  d.gr.SETFILLSTYLE(7, 3);
  for (int pattern : {12, 13, 99, -1, INT_MAX, INT_MIN}) {
    d.gr.SETFILLSTYLE(pattern, 9);
    EXPECT_EQ(d.gr.GETFILLSETTINGS().pattern, 7) << pattern;
    EXPECT_EQ(d.gr.GETFILLSETTINGS().colour, 3) << pattern;
  }
  for (int pattern = 0; pattern <= platform::kLastPattern; ++pattern) {
    d.gr.SETFILLSTYLE(pattern, 4);
    EXPECT_EQ(d.gr.GETFILLSETTINGS().pattern, pattern);
  }
}

TEST(GraphicsState, ColoursBeyondTheAdapterNeverReachTheScreen) {
  for (Adapter adapter : {Adapter::vga, Adapter::cga}) {
    SCOPED_TRACE(adapter_name(adapter));
    Device d(adapter);
    const int max = d.gr.GETMAXCOLOR();
    d.gr.PUTPIXEL(0, 0, 255);
    d.gr.SETCOLOR(-1);
    d.gr.LINE(0, 1, 9, 1);
    d.gr.SETFILLSTYLE(platform::SOLIDFILL, 1000);
    d.gr.BAR(0, 2, 9, 2);
    // Only the upper limit is pinned, not which valid colour an excessive one turns into.
    for (uint8_t pixel : d.pixels()) ASSERT_LE(pixel, max);
  }
}

TEST(GraphicsPixels, OffTheScreen_ReadsBackgroundAndWritesNothing) {
  for (Adapter adapter : {Adapter::vga, Adapter::cga}) {
    SCOPED_TRACE(adapter_name(adapter));
    Device d(adapter);
    const int w = d.gr.width(), h = d.gr.height();
    d.gr.SETFILLSTYLE(platform::SOLIDFILL, 2);
    d.gr.BAR(0, 0, w - 1, h - 1);
    const auto before = d.pixels();
    // Some of these would land on real pixels if only the row-by-row index were checked: (w,0) has
    // the index of (0,1), and (-1,h) that of the last pixel. Each coordinate needs its own range
    // check.
    const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {w, 0},       {0, h},
                                           {w, h},  {-1, h}, {INT_MIN, 0}, {0, INT_MAX}};
    for (auto [x, y] : outside) {
      EXPECT_EQ(d.gr.GETPIXEL(x, y), 0) << x << "," << y;
      d.gr.PUTPIXEL(x, y, 1);
    }
    EXPECT_EQ(d.pixels(), before);
    d.gr.PUTPIXEL(w - 1, h - 1, 1);
    EXPECT_EQ(d.gr.GETPIXEL(w - 1, h - 1), 1);
  }
}

// The pixels of a line as a plain walk over every step would set them: along the longer
// axis, the other coordinate rounded to the nearest pixel, halves away from the start.
std::vector<uint8_t> reference_line(int width, int height, int64_t x1, int64_t y1, int64_t x2,
                                    int64_t y2, uint8_t colour) {
  std::vector<uint8_t> screen(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  const bool steep = std::llabs(y2 - y1) > std::llabs(x2 - x1);
  // Exchanging the axes makes x the longer one, so the walk below sets one pixel per step without
  // gaps. The swap is undone for each pixel before it is stored.
  if (steep) {
    std::swap(x1, y1);
    std::swap(x2, y2);
  }
  // Walking always runs towards larger x, so a line and its reverse give the same pixels. The
  // start that halves are rounded away from is therefore the lower end of the longer axis, not the
  // first point passed in.
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int64_t run = x2 - x1, rise = std::llabs(y2 - y1), step = y2 >= y1 ? 1 : -1;
  for (int64_t i = 0; i <= run; ++i) {
    // Adding half the divisor rounds to nearest. From (10,10) to (60,25) run is 50 and rise 15, so
    // step 5 is exactly 1.5 down and gives (150 + 50) / 100 = 2. A run of 0 means a single point,
    // as rise is never larger, and must not divide.
    const int64_t minor = run == 0 ? 0 : (2 * i * rise + run) / (2 * run);
    int64_t x = x1 + i, y = y1 + step * minor;
    if (steep) std::swap(x, y);
    // Pixels are dropped one at a time after the exact position is known, so clipping cannot bend
    // the visible part.
    if (x >= 0 && y >= 0 && x < width && y < height) {
      screen[static_cast<size_t>(y * width + x)] = colour;
    }
  }
  return screen;
}

TEST(GraphicsLines, Line_MatchesAStepByStepWalkWhereverItIsClipped) {
  struct LineCase {
    int x1, y1, x2, y2;
  };
  for (Adapter adapter : {Adapter::vga, Adapter::cga}) {
    const int w = adapter == Adapter::vga ? 640 : 320, h = adapter == Adapter::vga ? 480 : 200;
    // Covers a single point, shallow and steep slopes, a reversed pair, lines that cross one or
    // two edges, and lines wholly outside, for which the expected screen stays blank.
    const LineCase cases[] = {
        {3, 4, 3, 4},
        {10, 10, 60, 25},
        {60, 25, 10, 10},
        {10, 10, 25, 60},
        {5, 50, 50, 5},
        {0, 0, w - 1, h - 1},
        {-300, 7, w + 300, 100},
        {-5, -5, 40, 70},
        {w - 10, 3, w + 90, 40},
        {20, -400, 60, h + 400},
        {100, h - 3, 20, h + 50},
        {-100, -100, -1, 50},
        {w, 0, w + 50, h},
        {-50000, 10, 50000, 60},
        {7, -3, 7, h + 3},
        {-3, 9, w + 3, 9},
        {30, h + 5, 30, h + 10},
    };
    for (const LineCase& c : cases) {
      SCOPED_TRACE(adapter_name(adapter) + " (" + std::to_string(c.x1) + "," +
                   std::to_string(c.y1) + ")-(" + std::to_string(c.x2) + "," +
                   std::to_string(c.y2) + ")");
      Device d(adapter);
      d.gr.SETCOLOR(2);
      d.gr.LINE(c.x1, c.y1, c.x2, c.y2);
      const auto expected = reference_line(w, h, c.x1, c.y1, c.x2, c.y2, 2);
      EXPECT_EQ(d.pixels(), expected) << differences(expected, d.pixels(), w);
    }
  }
}

TEST(GraphicsLines, Line_FromTheFarEndsOfTheCoordinatesStaysExact) {
  Device d(Adapter::vga);
  d.gr.SETCOLOR(3);
  // The span is 2^32 - 1, more than an int holds and far too long for reference_line to walk, so
  // the result is checked against x == y instead.
  d.gr.LINE(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  for (int x = 0; x < 640; ++x) {
    for (int y = 0; y < 480; ++y) ASSERT_EQ(d.at(x, y), x == y ? 3 : 0) << x << "," << y;
  }
  const auto diagonal = d.pixels();
  // Here x + y is -1 all along, so no point has both coordinates on the screen.
  d.gr.LINE(INT_MAX, INT_MIN, INT_MIN, INT_MAX);  // through (-1, 0) and (0, -1): just misses
  EXPECT_EQ(d.pixels(), diagonal);
  d.gr.LINE(INT_MIN, 5, INT_MAX, 5);
  for (int x = 0; x < 640; ++x) EXPECT_EQ(d.at(x, 5), 3);
}

TEST(GraphicsLines, Rectangle_OutlinesItsCornersInAnyOrder) {
  const std::pair<int, int> corner_orders[][2] = {
      {{10, 20}, {30, 21}}, {{30, 21}, {10, 20}}, {{10, 21}, {30, 20}}, {{30, 20}, {10, 21}}};
  for (const auto& corners : corner_orders) {
    Device d(Adapter::vga);
    d.gr.SETCOLOR(4);
    d.gr.RECTANGLE(corners[0].first, corners[0].second, corners[1].first, corners[1].second);
    for (int y = 18; y < 24; ++y) {
      for (int x = 8; x < 33; ++x) {
        // Rows 20 and 21 are the top and bottom sides with no row between them, so the outline
        // looks like a solid block.
        const bool inside = x >= 10 && x <= 30 && y >= 20 && y <= 21;
        ASSERT_EQ(d.at(x, y), inside ? 4 : 0)
            << "two pixels high covers the block " << x << "," << y;
      }
    }
  }
  Device d(Adapter::cga);
  d.gr.SETCOLOR(1);
  d.gr.RECTANGLE(5, 5, 9, 9);
  EXPECT_EQ(d.at(5, 7), 1);
  EXPECT_EQ(d.at(9, 7), 1);
  EXPECT_EQ(d.at(7, 5), 1);
  EXPECT_EQ(d.at(7, 9), 1);
  EXPECT_EQ(d.at(7, 7), 0) << "an outline only";
}

TEST(GraphicsLines, Rectangle_PartlyOffTheScreenDrawsItsVisibleSides) {
  Device d(Adapter::cga);
  d.gr.SETCOLOR(3);
  // Only the top side at row 190 and the right side at column 310 are on the screen; the left side
  // and the bottom must not be pulled in to its edges.
  d.gr.RECTANGLE(-10, 190, 310, 250);
  for (int x = 0; x <= 310; ++x) EXPECT_EQ(d.at(x, 190), 3) << x;
  for (int y = 190; y < 200; ++y) EXPECT_EQ(d.at(310, y), 3) << y;
  EXPECT_EQ(d.at(311, 195), 0);
  EXPECT_EQ(d.at(100, 195), 0);
  d.gr.RECTANGLE(INT_MIN, INT_MIN, INT_MAX, INT_MAX);  // every side off the screen
  EXPECT_EQ(d.at(0, 0), 0);
}

// The fill pattern's pixel at (x, y), tiled from the screen origin.
uint8_t pattern_pixel(int pattern, int colour, int x, int y) {
  // The highest bit is the leftmost pixel: x = 13 is column 5 of its tile and reads bit 2. A clear
  // bit means background, not an untouched pixel. Both coordinates must be 0 or more.
  const uint8_t row =
      platform::kFillMasks[static_cast<size_t>(pattern)][static_cast<size_t>(y % 8)];
  return ((row >> (7 - x % 8)) & 1) ? static_cast<uint8_t>(colour) : 0;
}

TEST(GraphicsBars, Bar_PaintsEachPatternFromTheScreenOrigin) {
  for (Adapter adapter : {Adapter::vga, Adapter::cga}) {
    for (int pattern = 0; pattern <= platform::kLastPattern; ++pattern) {
      SCOPED_TRACE(adapter_name(adapter) + " pattern " + std::to_string(pattern));
      Device d(adapter);
      const int w = d.gr.width(), h = d.gr.height();
      // Colour 1 underneath tells pixels the bar painted as background, 0, from those it never
      // reached.
      d.gr.SETFILLSTYLE(platform::SOLIDFILL, 1);
      d.gr.BAR(0, 0, w - 1, h - 1);
      d.gr.SETFILLSTYLE(pattern, 2);
      d.gr.BAR(43, 27, 13, 5);  // corners in either order, off the pattern's grid
      for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
          const bool inside = x >= 13 && x <= 43 && y >= 5 && y <= 27;
          ASSERT_EQ(d.at(x, y), inside ? pattern_pixel(pattern, 2, x, y) : 1) << x << "," << y;
        }
      }
    }
  }
}

TEST(GraphicsBars, Bar_ClipsToTheScreen) {
  for (Adapter adapter : {Adapter::vga, Adapter::cga}) {
    SCOPED_TRACE(adapter_name(adapter));
    Device d(adapter);
    const int w = d.gr.width(), h = d.gr.height();
    d.gr.SETFILLSTYLE(8, 3);
    // Bars reaching far past an edge still take their pattern from the screen origin, not from
    // their own corner or from the clipped one.
    d.gr.BAR(w - 5, h - 6, w + 1000, INT_MAX);
    d.gr.BAR(INT_MIN, INT_MIN, 2, 3);
    d.gr.BAR(w, 0, w + 10, 10);  // wholly off the screen
    d.gr.BAR(0, -20, 10, -1);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool inside = (x >= w - 5 && y >= h - 6) || (x <= 2 && y <= 3);
        ASSERT_EQ(d.at(x, y), inside ? pattern_pixel(8, 3, x, y) : 0) << x << "," << y;
      }
    }
  }
}

TEST(GraphicsBars, Patterns_AreTwelveDifferentTilings) {
  for (size_t a = 0; a < platform::kFillMasks.size(); ++a) {
    // Bar's test takes its expected pixels from this same table, so two equal patterns would go
    // unnoticed there. Starting at a + 1 compares each pair once.
    for (size_t b = a + 1; b < platform::kFillMasks.size(); ++b) {
      EXPECT_NE(platform::kFillMasks[a], platform::kFillMasks[b]) << a << " and " << b;
    }
  }
}

TEST(GraphicsState, Generation_GrowsWithEveryDrawingOperation) {
  Device d(Adapter::vga);
  std::vector<uint8_t> image(d.gr.IMAGESIZE(0, 0, 3, 3));
  // Taken from a blank screen, so the XORPUT below changes no pixel, just as the first CLEARDEVICE
  // does not. The generation must grow for the operation, not for a visible change.
  d.gr.GETIMAGE(0, 0, 3, 3, image);
  const std::function<void()> operations[] = {
      [&] { d.gr.CLEARDEVICE(); },
      [&] { d.gr.PUTPIXEL(1, 1, 2); },
      [&] { d.gr.LINE(0, 0, 9, 3); },
      [&] { d.gr.RECTANGLE(0, 0, 5, 5); },
      [&] { d.gr.BAR(0, 0, 5, 5); },
      [&] { d.gr.FLOODFILL(100, 100, 3); },
      [&] { d.gr.OUTTEXTXY(5, 5, "A"); },
      [&] { d.gr.OUTTEXT("B"); },
      [&] { d.gr.PUTIMAGE(20, 20, image, platform::XORPUT); },
  };
  for (const auto& operation : operations) {
    const uint64_t before = d.gr.generation();
    operation();
    EXPECT_GT(d.gr.generation(), before);
  }
}

}  // namespace
