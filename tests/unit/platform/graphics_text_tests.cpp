/*
 * Checks the font table, text drawing, text measurement and the reports sent to a text observer.
 * Drawn text is compared with expected_text, which paints the same bytes onto a copy of the screen
 * straight from kFontGlyphs; the font test pins that table separately, since a wrong glyph would
 * otherwise appear on both sides. Colour, text size and the current position are device state, so
 * tests set them before drawing or measuring. Strings are handled as single bytes, one glyph each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/font/font_glyphs.h"
#include "platform/graphics.h"
#include "unit/platform/graphics_fixture.h"

namespace {

using graphics_fixture::adapter_name;
using graphics_fixture::Device;
using graphics_fixture::differences;
using platform::Adapter;
using platform::kFontGlyphs;

// `screen` with `bytes` drawn at (x, y) as the glyph table says: set bits in `colour`, each
// font pixel `size` x `size`, clear bits untouched, nothing off the screen.
std::vector<uint8_t> expected_text(std::vector<uint8_t> screen, int width, int height, int x, int y,
                                   int size, uint8_t colour, std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The cast matters for bytes from 0x80 up, which are negative where char is signed and would
    // index before the table.
    const platform::Glyph& glyph = kFontGlyphs[static_cast<unsigned char>(bytes[i])];
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        if (((glyph[static_cast<size_t>(row)] >> (7 - column)) & 1) == 0) continue;
        for (int dy = 0; dy < size; ++dy) {
          for (int dx = 0; dx < size; ++dx) {
            // Each character advances by 8 * size. With x = 40 and size 2, the second character's
            // column 3 covers 40 + 16 + 6 = 62 and 63.
            const int px = x + static_cast<int>(i) * 8 * size + column * size + dx;
            const int py = y + row * size + dy;
            // Tested for each pixel, since a px past the right edge would otherwise land at the
            // start of the next row.
            if (px < 0 || py < 0 || px >= width || py >= height) continue;
            screen[static_cast<size_t>(py * width + px)] = colour;
          }
        }
      }
    }
  }
  return screen;
}

TEST(GraphicsFont, GlyphsComeFromTheConsoleFontByCodePage862) {
  // Rows of the console font's own "A" and alef, which the font does not keep at 0x80.
  EXPECT_EQ(kFontGlyphs['A'], (platform::Glyph{0x18, 0x3C, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x00}));
  EXPECT_EQ(kFontGlyphs[0x80], (platform::Glyph{0x00, 0xC6, 0x66, 0x76, 0xDC, 0xCC, 0xC6, 0x00}));
  EXPECT_EQ(kFontGlyphs[' '], platform::Glyph{});
  const platform::Glyph blank{};
  for (int code = 0x21; code <= 0x7E; ++code) EXPECT_NE(kFontGlyphs[code], blank) << code;
  for (int code = 0x80; code <= 0x9A; ++code) {
    EXPECT_NE(kFontGlyphs[code], blank) << code;
    // Each code from 0x80 is compared with the printable ASCII glyphs and with the codes before
    // it, so no two of them can share a shape. 0x7F is left out.
    for (int other = 0x21; other < code; ++other) {
      if (other == 0x7F) continue;
      EXPECT_NE(kFontGlyphs[code], kFontGlyphs[other]) << code << " looks like " << other;
    }
  }
}

TEST(GraphicsText, OutTextXY_DrawsTheGlyphsAtSizeOneAndTwo) {
  struct TextCase {
    Adapter adapter;
    int x, y, size;
    std::string bytes;
  };
  // A hex escape takes in every hex digit after it, so a letter from a to f straight after one
  // would change the byte.
  const TextCase cases[] = {
      {Adapter::vga, 10, 20, 1, "A\x80\x9a"},
      {Adapter::vga, 3, 7, 2, "A\x80\x9a"},
      {Adapter::cga, 100, 50, 1, "Shalom \x99\x8c\x85\x8d"},
      {Adapter::cga, 0, 0, 2, "->"},
      // Partly off every edge: what is on the screen is still exact.
      {Adapter::vga, 636, 476, 2, "AB"},
      {Adapter::vga, -13, -5, 2, "Hi\x81"},
      {Adapter::cga, 315, 100, 1, "xyz"},
      {Adapter::cga, 5, 196, 1, "\x82\x83"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(adapter_name(c.adapter) + " " + std::to_string(c.x) + "," + std::to_string(c.y) +
                 " size " + std::to_string(c.size) + " " + c.bytes);
    Device d(c.adapter);
    d.gr.SETFILLSTYLE(platform::SOLIDFILL, 2);
    d.gr.BAR(0, 0, d.gr.GETMAXX(), d.gr.GETMAXY());
    d.gr.SETCOLOR(1);
    d.gr.SETTEXTSTYLE(0, 0, c.size);
    // Computed before the text is drawn, over a screen of colour 2, so glyph bits that are clear
    // must leave that 2 in place.
    const auto expected =
        expected_text(d.pixels(), d.gr.width(), d.gr.height(), c.x, c.y, c.size, 1, c.bytes);
    d.gr.OUTTEXTXY(c.x, c.y, c.bytes);
    EXPECT_EQ(d.pixels(), expected) << differences(expected, d.pixels(), d.gr.width());
  }
}

TEST(GraphicsText, OutText_MovesThePositionAndOutTextXYDoesNot) {
  Device d(Adapter::vga);
  d.gr.SETTEXTSTYLE(0, 0, 2);
  d.gr.MOVETO(40, 30);
  d.gr.OUTTEXT("AB");
  d.gr.OUTTEXTXY(200, 200, "\x80");
  d.gr.OUTTEXT("C");
  const int max = d.gr.GETMAXCOLOR();
  auto expected = expected_text(std::vector<uint8_t>(d.pixels().size(), 0), 640, 480, 40, 30, 2,
                                static_cast<uint8_t>(max), "AB");
  expected = expected_text(expected, 640, 480, 200, 200, 2, static_cast<uint8_t>(max), "\x80");
  // "AB" at size 2 moved the position by 2 * 16 = 32, and the OUTTEXTXY in between did not change
  // it, so "C" starts at 72.
  expected = expected_text(expected, 640, 480, 40 + 32, 30, 2, static_cast<uint8_t>(max), "C");
  EXPECT_EQ(d.pixels(), expected) << differences(expected, d.pixels(), 640);
}

TEST(GraphicsText, TextWidthAndHeight_EightPixelsACharacterAtSizeOne) {
  struct SizeCase {
    int size_asked, size;
    std::string bytes;
  };
  // Sizes outside 1 to 10 are brought to the nearest limit: 0 measures as 1 and 11 as 10. Empty
  // text has width 0 but keeps its full height.
  const SizeCase cases[] = {{1, 1, "->"},  {2, 2, "->"}, {1, 1, ""},   {2, 2, "\x80\x81\x82"},
                            {10, 10, "x"}, {0, 1, "ab"}, {11, 10, "a"}};
  Device d(Adapter::vga);
  for (const SizeCase& c : cases) {
    d.gr.SETTEXTSTYLE(0, 0, c.size_asked);
    EXPECT_EQ(d.gr.TEXTWIDTH(c.bytes), 8 * c.size * static_cast<int>(c.bytes.size()))
        << c.size_asked;
    EXPECT_EQ(d.gr.TEXTHEIGHT(c.bytes), 8 * c.size) << c.size_asked;
  }
}

TEST(GraphicsText, EveryTextDrawnIsReportedToTheObserver) {
  struct Seen : platform::TextObserver {
    void text_drawn(int x, int y, int size, int colour, std::string_view bytes) override {
      // The bytes are copied into a string because a view does not keep them alive after the call.
      texts.push_back(std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(size) +
                      " " + std::to_string(colour) + " " + std::string(bytes));
    }
    std::vector<std::string> texts;
  } seen;
  Device d(Adapter::cga);
  d.gr.set_text_observer(&seen);
  d.gr.SETCOLOR(2);
  d.gr.OUTTEXTXY(5, 6, "\x80y");
  d.gr.SETTEXTSTYLE(0, 0, 2);
  d.gr.MOVETO(-20, 190);
  d.gr.OUTTEXT("ab");
  d.gr.OUTTEXT("c");
  // Positions are reported unclipped, even at -20. "ab" at size 2 is 32 wide, so "c" is reported
  // at -20 + 32 = 12.
  EXPECT_EQ(seen.texts,
            (std::vector<std::string>{"5 6 1 2 \x80y", "-20 190 2 2 ab", "12 190 2 2 c"}));
}

}  // namespace
