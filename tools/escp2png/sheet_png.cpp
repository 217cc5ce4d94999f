/*
 * Turns a sheet's ink, one byte a pixel, into a PNG of one bit a pixel. The formats encoder asks
 * for each row through a callback, which packs it straight from the sheet, so no second full image
 * is built.
 */
#include "escp2png/sheet_png.h"

#include <algorithm>
#include <cstring>

#include "formats/indexed_png.h"

namespace escp2png {
namespace {

// White is colour 0 and black colour 1, so ink bits serve as colour numbers unchanged.
constexpr formats::Rgb kSheetColours[] = {{0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00}};

// Eight pixels of ink to one byte, the leftmost in the highest bit.
void pack_row(const uint8_t* ink, int width, uint8_t* row) {
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    uint64_t eight;
    // The eight bytes are only tested for being all zero, so byte order does not matter; blank
    // stretches skip the bit loop.
    std::memcpy(&eight, ink + x, 8);
    uint8_t bits = 0;
    if (eight != 0) {
      for (int i = 0; i < 8; ++i) bits = static_cast<uint8_t>(bits << 1 | (ink[x + i] & 1));
    }
    row[x / 8] = bits;
  }
  if (x < width) {
    uint8_t bits = 0;
    // A width of 3060 leaves four pixels, which fill the high bits of the last byte; the low four
    // are 0.
    for (int i = 0; i < 8; ++i)
      bits = static_cast<uint8_t>(bits << 1 | (x + i < width ? ink[x + i] & 1 : 0));
    row[x / 8] = bits;
  }
}

}  // namespace

bool encode_sheet(const Sheet& sheet, std::vector<uint8_t>& png_bytes, std::string& error) {
  const size_t width = static_cast<size_t>(sheet.width);
  // Rows from here down are written as white without reading the ink.
  const int inked = std::min(sheet.blank_from, sheet.height);
  const formats::PngLayout layout{
      sheet.width, sheet.height, 1, kSheetColours, formats::Compression::fastest, sheet.dpi};
  const std::string failed = formats::encode_indexed_png(
      layout,
      [&](int y, uint8_t* row) {
        if (y < inked)
          pack_row(sheet.ink.data() + static_cast<size_t>(y) * width, sheet.width, row);
        else
          std::memset(row, 0, (width + 7) / 8);
      },
      png_bytes);
  if (!failed.empty()) error = "cannot make the PNG: " + failed;
  return failed.empty();
}

}  // namespace escp2png
