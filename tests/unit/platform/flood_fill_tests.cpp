#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>

#include "platform/fill_patterns.h"
#include "platform/graphics.h"
#include "platform/vector_form.h"
#include "unit/platform/graphics_fixture.h"

namespace {

using graphics_fixture::adapter_name;
using graphics_fixture::Device;
using graphics_fixture::differences;
using platform::Adapter;
using platform::vector_form::Form;

// What FLOODFILL should leave: the 4-connected pixels around the seed whose colour is not
// `border` in `screen`, found one neighbour at a time, painted with the pattern; `region`,
// when given, gets 1 for every pixel painted.
std::vector<uint8_t> reference_fill(std::vector<uint8_t> screen, int width, int height, int x,
                                    int y, int border, int pattern, int colour,
                                    std::vector<uint8_t>* region = nullptr) {
  const auto index = [width](int px, int py) {
    return static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px);
  };
  std::vector<uint8_t> own_seen;
  std::vector<uint8_t>& seen = region != nullptr ? *region : own_seen;
  seen.assign(screen.size(), 0);
  std::vector<std::pair<int, int>> queue;
  if (x < 0 || y < 0 || x >= width || y >= height || screen[index(x, y)] == border) return screen;
  const std::vector<uint8_t> original = screen;
  seen[index(x, y)] = 1;
  queue.push_back({x, y});
  while (!queue.empty()) {
    const auto [px, py] = queue.back();
    queue.pop_back();
    const uint8_t row =
        platform::kFillMasks[static_cast<size_t>(pattern)][static_cast<size_t>(py % 8)];
    screen[index(px, py)] = ((row >> (7 - px % 8)) & 1) ? static_cast<uint8_t>(colour) : 0;
    const std::pair<int, int> next[] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
    for (auto [nx, ny] : next) {
      if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
      const size_t at = index(nx, ny);
      if (seen[at] || original[at] == border) continue;
      seen[at] = 1;
      queue.push_back({nx, ny});
    }
  }
  return screen;
}

// Fills from (x, y) on the screen of `d` and compares it with the reference fill: the same
// pixels, and what FLOODFILL reports painted is the region, also where the paint kept a
// pixel's colour.
void expect_fill_as_reference(Device& d, int x, int y, int border, int pattern, int colour) {
  const int w = d.gr.width(), h = d.gr.height();
  std::vector<uint8_t> region;
  const auto expected = reference_fill(d.pixels(), w, h, x, y, border, pattern, colour, &region);
  d.gr.SETFILLSTYLE(pattern, colour);
  platform::PixelSet painted(w, h);
  d.gr.FLOODFILL(x, y, border, &painted);
  ASSERT_EQ(d.pixels(), expected) << differences(expected, d.pixels(), w);
  int misreported = 0;
  std::string first;
  for (int py = 0; py < h; ++py) {
    for (int px = 0; px < w; ++px) {
      if (painted.contains(px, py) == (region[static_cast<size_t>(py * w + px)] != 0)) continue;
      if (misreported++ == 0) first = std::to_string(px) + "," + std::to_string(py);
    }
  }
  ASSERT_EQ(misreported, 0) << "first at " << first;
}

// Random screens: each pixel the border colour with probability `density`, else one of the
// other colours of `palette` (which may hold the fill colour itself).
struct NoiseCase {
  Adapter adapter;
  double density;
  int border, pattern, colour;
  std::vector<uint8_t> palette;
};

void PrintTo(const NoiseCase& c, std::ostream* out) {
  *out << adapter_name(c.adapter) << " density " << c.density << " border " << c.border
       << " pattern " << c.pattern << " colour " << c.colour;
}

class FloodFillAgainstReference : public ::testing::TestWithParam<NoiseCase> {};

TEST_P(FloodFillAgainstReference, FillsExactlyTheFourConnectedRegion) {
  const NoiseCase& c = GetParam();
  Device d(c.adapter);
  const int w = d.gr.width(), h = d.gr.height();
  std::mt19937 random(static_cast<unsigned>(c.border * 131 + c.pattern * 17 + c.colour) +
                      static_cast<unsigned>(c.density * 1000));
  std::bernoulli_distribution is_border(c.density);
  std::uniform_int_distribution<size_t> pick(0, c.palette.size() - 1);
  std::uniform_int_distribution<int> seed_x(0, w - 1), seed_y(0, h - 1);
  // Several fills one after the other on the same device: each starts from what the last
  // one left, so a visited record not cleared between fills shows.
  const int rounds = c.density < 0.2 ? 1 : 3;  // open screens make few, large regions
  for (int round = 0; round < rounds; ++round) {
    std::vector<uint8_t> screen{static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8),
                                static_cast<uint8_t>(h & 0xFF), static_cast<uint8_t>(h >> 8)};
    for (int i = 0; i < w * h; ++i) {
      screen.push_back(is_border(random) ? static_cast<uint8_t>(c.border)
                                         : c.palette[pick(random)]);
    }
    ASSERT_EQ(screen.size(), d.gr.IMAGESIZE(0, 0, w - 1, h - 1));
    d.gr.PUTIMAGE(0, 0, screen, platform::COPYPUT);
    for (int fill = 0; fill < 3; ++fill) {
      const int x = seed_x(random), y = seed_y(random);
      SCOPED_TRACE("round " + std::to_string(round) + " seed " + std::to_string(x) + "," +
                   std::to_string(y));
      ASSERT_NO_FATAL_FAILURE(expect_fill_as_reference(d, x, y, c.border, c.pattern, c.colour));
    }
  }
}

// Densities around 0.4 give large ragged regions; 0.1 an open screen with scattered dots.
INSTANTIATE_TEST_SUITE_P(
    Noise, FloodFillAgainstReference,
    ::testing::Values(NoiseCase{Adapter::vga, 0.40, 15, platform::SOLIDFILL, 4, {0, 1, 2, 3}},
                      NoiseCase{Adapter::vga, 0.45, 3, platform::SOLIDFILL, 2, {0, 2}},
                      NoiseCase{Adapter::vga, 0.10, 1, platform::SOLIDFILL, 5, {0, 7}},
                      NoiseCase{Adapter::cga, 0.40, 3, platform::SOLIDFILL, 1, {0, 1, 2}},
                      // Patterns leave colour-0 pixels behind inside a region of colour 0.
                      NoiseCase{Adapter::vga, 0.40, 15, 8, 4, {0}},
                      NoiseCase{Adapter::vga, 0.10, 1, 11, 0, {0, 4}},
                      NoiseCase{Adapter::cga, 0.35, 3, 3, 2, {0, 2}},
                      // The fill colour is the region's own colour.
                      NoiseCase{Adapter::vga, 0.40, 6, platform::SOLIDFILL, 2, {2}},
                      NoiseCase{Adapter::cga, 0.35, 1, platform::EMPTYFILL, 0, {0}},
                      // Painting makes border-coloured pixels inside the region.
                      NoiseCase{Adapter::vga, 0.40, 0, 5, 9, {1, 9}},
                      NoiseCase{Adapter::vga, 0.40, 7, platform::SOLIDFILL, 7, {1, 2}}),
    [](const ::testing::TestParamInfo<NoiseCase>& param) {
      return adapter_name(param.param.adapter) + "_" + std::to_string(param.index);
    });

// The randomized screens below run in each vector form of the fill's loops that this
// processor runs, so that a wide processor tests the narrow forms as well.
class FloodFillInForm : public ::testing::TestWithParam<Form> {
 protected:
  void SetUp() override {
    if (GetParam() > platform::vector_form::processor()) GTEST_SKIP() << "not on this processor";
    platform::vector_form::cap(GetParam());
  }
  void TearDown() override { platform::vector_form::cap(Form::avx512); }
};

std::string form_name(const ::testing::TestParamInfo<Form>& info) {
  switch (info.param) {
    case Form::words:
      return "words";
    case Form::avx2:
      return "avx2";
    case Form::avx512:
      return "avx512";
  }
  return "unknown";
}

INSTANTIATE_TEST_SUITE_P(Forms, FloodFillInForm,
                         ::testing::Values(Form::words, Form::avx2, Form::avx512), form_name);

// Thousands of small walled patches: every way a few rows of runs can meet turns up.
TEST_P(FloodFillInForm, SmallRandomPatches_MatchTheReference) {
  Device d(Adapter::vga);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> side(1, 14), offset(1, 8), colour(0, 15),
      pattern(0, platform::kLastPattern);
  constexpr int kBox = 24;  // walled in by the border colour on every side
  for (int trial = 0; trial < 3000; ++trial) {
    const int border = colour(random), w = side(random), h = side(random);
    const int left = offset(random), top = offset(random);
    std::bernoulli_distribution is_border(trial % 3 == 0 ? 0.2 : 0.45);
    std::vector<uint8_t> box(kBox * kBox, static_cast<uint8_t>(border));
    for (int y = top; y < top + h; ++y) {
      for (int x = left; x < left + w; ++x) {
        if (!is_border(random))
          box[static_cast<size_t>(y * kBox + x)] =
              static_cast<uint8_t>((border + 1 + colour(random) % 3) % 16);
      }
    }
    std::vector<uint8_t> block{kBox, 0, kBox, 0};
    block.insert(block.end(), box.begin(), box.end());
    d.gr.PUTIMAGE(0, 0, block, platform::COPYPUT);
    const int seed_x = left + std::uniform_int_distribution<int>(0, w - 1)(random);
    const int seed_y = top + std::uniform_int_distribution<int>(0, h - 1)(random);
    const int fill_pattern = pattern(random), fill_colour = colour(random);
    d.gr.SETFILLSTYLE(fill_pattern, fill_colour);
    d.gr.FLOODFILL(seed_x, seed_y, border);
    std::vector<uint8_t> after(d.gr.IMAGESIZE(0, 0, kBox - 1, kBox - 1));
    d.gr.GETIMAGE(0, 0, kBox - 1, kBox - 1, after);
    after.erase(after.begin(), after.begin() + 4);
    const auto expected =
        reference_fill(box, kBox, kBox, seed_x, seed_y, border, fill_pattern, fill_colour);
    ASSERT_EQ(after, expected) << "trial " << trial << "\n" << differences(expected, after, kBox);
  }
}

// Screens of straight walls: regions whose rows continue one another for a long way and
// then widen, narrow, split round a wall's end, join below it and run into the screen's
// edges, with specks of other colours (the fill colour among them) inside.
TEST_P(FloodFillInForm, RandomWalls_MatchTheReference) {
  struct WallCase {
    int border, pattern, colour;
  };
  const WallCase cases[] = {
      {3, platform::SOLIDFILL, 5},  // the usual fill
      {0, 8, 4},                    // a pattern's 0 bits are painted in the border colour
      {6, platform::SOLIDFILL, 6},  // the fill colour is the border colour
      {2, 11, 2},
      {15, platform::EMPTYFILL, 0},
  };
  std::mt19937 random(24);
  for (Adapter adapter : {Adapter::vga, Adapter::cga}) {
    Device d(adapter);
    const int w = d.gr.width(), h = d.gr.height();
    std::uniform_int_distribution<int> any_x(-20, w + 20), any_y(-20, h + 20), walls(1, 12),
        speck(0, 15), seed_x(0, w - 1), seed_y(0, h - 1);
    // The corners, the edges' middles and the centre, then random seeds.
    const std::pair<int, int> fixed_seeds[] = {{0, 0},         {w - 1, 0},     {0, h - 1},
                                               {w - 1, h - 1}, {w / 2, 0},     {0, h / 2},
                                               {w - 1, h / 2}, {w / 2, h - 1}, {w / 2, h / 2}};
    for (int screen = 0; screen < 9; ++screen) {
      const WallCase& c = cases[static_cast<size_t>(screen) % std::size(cases)];
      const int colours = adapter == Adapter::cga ? 4 : 16;
      const int border = c.border % colours, colour = c.colour % colours;
      d.gr.SETFILLSTYLE(platform::SOLIDFILL, (border + 1) % colours);
      d.gr.BAR(0, 0, w - 1, h - 1);
      d.gr.SETCOLOR(border);
      for (int wall = walls(random); wall > 0; --wall) {
        const int x0 = any_x(random), y0 = any_y(random), x1 = any_x(random), y1 = any_y(random);
        switch (wall % 4) {
          case 0:
            d.gr.RECTANGLE(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
            break;
          case 1:  // a wall end to split or join at
            d.gr.LINE(x0, y0, x0, y1);
            break;
          case 2:  // a steep slope
            d.gr.LINE(x0, y0, x0 + (x1 - x0) / 4, y1);
            break;
          default:
            d.gr.LINE(x0, y0, x1, y1);
        }
      }
      for (int i = 0; i < 60; ++i) {
        d.gr.PUTPIXEL(seed_x(random), seed_y(random), speck(random) % colours);
      }
      // Two of the table's seeds (each comes round on some screen) and two random ones.
      for (size_t fill = 0; fill < 4; ++fill) {
        const auto [x, y] =
            fill < 2
                ? fixed_seeds[(static_cast<size_t>(screen) * 2 + fill) % std::size(fixed_seeds)]
                : std::pair<int, int>{seed_x(random), seed_y(random)};
        SCOPED_TRACE(adapter_name(adapter) + " screen " + std::to_string(screen) + " seed " +
                     std::to_string(x) + "," + std::to_string(y));
        ASSERT_NO_FATAL_FAILURE(expect_fill_as_reference(d, x, y, border, c.pattern, colour));
      }
    }
  }
}

// Teeth one to nine pixels wide hanging from a spine, some of them joined through gaps in
// their walls and at their feet, so that teeth followed down alone are reached again from
// below; wide teeth stand between them so that long runs end against them too.
TEST_P(FloodFillInForm, RandomTeeth_MatchTheReference) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> width_of(1, 9), chance(0, 9), wide(24, 140);
  for (Adapter adapter : {Adapter::vga, Adapter::cga}) {
    Device d(adapter);
    const int w = d.gr.width(), h = d.gr.height();
    const int colours = adapter == Adapter::cga ? 4 : 16;
    std::uniform_int_distribution<int> any_x(0, w - 1), any_y(0, h - 1);
    const struct { int pattern, colour; } fills[] = {{platform::SOLIDFILL, 1}, {8, 2}, {11, 3}};
    for (int screen = 0; screen < 4; ++screen) {
      const int border = screen == 3 ? 0 : 3;  // on the last, the pattern paints border pixels
      d.gr.SETFILLSTYLE(platform::SOLIDFILL, (border + 1) % colours);
      d.gr.BAR(0, 0, w - 1, h - 1);
      d.gr.SETCOLOR(border);
      const int spine = 2 + chance(random), foot = h - 1 - chance(random) * 8;
      for (int x = chance(random) % 3; x < w;
           x += 1 + (chance(random) == 0 ? wide(random) : width_of(random))) {
        d.gr.LINE(x, spine, x, foot);
        if (chance(random) < 3) d.gr.PUTPIXEL(x, any_y(random), (border + 2) % colours);
      }
      if (chance(random) < 5) d.gr.LINE(0, foot - 3, w - 1, foot - 3);
      for (int i = 0; i < 40; ++i) d.gr.PUTPIXEL(any_x(random), any_y(random), border);
      for (const auto& fill : fills) {
        const int x = any_x(random), y = std::min(h - 1, spine + 1 + chance(random) * 20);
        SCOPED_TRACE(adapter_name(adapter) + " screen " + std::to_string(screen) + " seed " +
                     std::to_string(x) + "," + std::to_string(y));
        const int colour = fill.colour % colours;
        ASSERT_NO_FATAL_FAILURE(expect_fill_as_reference(d, x, y, border, fill.pattern, colour));
      }
    }
  }
}

TEST(FloodFill, EmptyScreen_FillsEveryPixelUpToTheEdgesAgainAndAgain) {
  for (Adapter adapter : {Adapter::vga, Adapter::cga}) {
    SCOPED_TRACE(adapter_name(adapter));
    Device d(adapter);
    const int w = d.gr.width(), h = d.gr.height();
    for (int colour : {2, 3, 1}) {
      d.gr.SETFILLSTYLE(platform::SOLIDFILL, colour);
      d.gr.FLOODFILL(w / 2, h - 1, -1);  // no pixel has that colour: only the edges bound it
      EXPECT_EQ(d.pixels(), std::vector<uint8_t>(d.pixels().size(), static_cast<uint8_t>(colour)));
    }
  }
}

TEST(FloodFill, DoesNotLeakWhereTheWallStepsDiagonally) {
  Device d(Adapter::vga);
  // A wall down the screen that steps one pixel right at row 50: the pixels (100, 50) on the
  // left and (101, 49) on the right touch only at a corner.
  d.gr.SETCOLOR(3);
  d.gr.LINE(100, 0, 100, 49);
  d.gr.LINE(101, 50, 101, 479);
  d.gr.SETFILLSTYLE(platform::SOLIDFILL, 5);
  d.gr.FLOODFILL(10, 10, 3);
  EXPECT_EQ(d.at(100, 50), 5);
  EXPECT_EQ(d.at(101, 49), 0);
  EXPECT_EQ(d.at(300, 300), 0);
  EXPECT_EQ(d.at(0, 479), 5);
}

// Pockets that a fill can only reach by coming back: (2, 2) and (4, 2) below are walled off
// from the row above and open only to the row below.
TEST(FloodFill, ReachesPocketsOpenOnlyToTheFarSide) {
  const char* const map[] = {
      "ooooooo",
      "oo#o#oo",
      "o#o#o#o",
      "ooooooo",
  };
  for (bool upside_down : {false, true}) {
    SCOPED_TRACE(upside_down ? "seed below" : "seed above");
    Device d(Adapter::vga);
    d.gr.SETFILLSTYLE(platform::SOLIDFILL, 3);
    d.gr.BAR(0, 0, 639, 479);
    for (int row = 0; row < 4; ++row) {
      for (int x = 0; x < 7; ++x) {
        if (map[row][x] == 'o') d.gr.PUTPIXEL(x + 10, (upside_down ? 3 - row : row) + 10, 0);
      }
    }
    const auto expected =
        reference_fill(d.pixels(), 640, 480, 10, upside_down ? 13 : 10, 3, platform::SOLIDFILL, 5);
    d.gr.SETFILLSTYLE(platform::SOLIDFILL, 5);
    d.gr.FLOODFILL(10, upside_down ? 13 : 10, 3);
    EXPECT_EQ(d.pixels(), expected) << differences(expected, d.pixels(), 640);
  }
}

TEST(FloodFill, SeedOffTheScreenOrOnTheBorder_ChangesNothing) {
  for (Adapter adapter : {Adapter::vga, Adapter::cga}) {
    SCOPED_TRACE(adapter_name(adapter));
    Device d(adapter);
    const int w = d.gr.width(), h = d.gr.height();
    d.gr.SETCOLOR(1);
    d.gr.RECTANGLE(0, 0, 30, 30);
    d.gr.SETFILLSTYLE(platform::SOLIDFILL, 2);
    const auto before = d.pixels();
    const std::pair<int, int> seeds[] = {{-1, 5}, {5, -1}, {w, 5},       {5, h},
                                         {w, h},  {0, 0},  {INT_MIN, 0}, {0, INT_MAX}};
    for (auto [x, y] : seeds) {
      d.gr.FLOODFILL(x, y, 1);
      EXPECT_EQ(d.pixels(), before) << x << "," << y;
    }
  }
}

}  // namespace
