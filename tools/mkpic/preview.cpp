/*
 * Draws a grid of cells as an indexed picture, each cell 2 x 2 pixels. Both public functions fill
 * a canvas with the frame's colour index, set the palette, then let `paint_cells` overwrite the
 * inside with an index chosen per cell. One chooses by lines and marks, the other by the cell's
 * region.
 */
#include "mkpic/preview.h"

#include <cmath>

#include "mkpic/drawing_file.h"

namespace mkpic {
namespace {

// A line hides a mark on the same cell.
uint8_t colour_of(bool line, Mark mark) {
  if (line) return kLineColour;
  switch (mark) {
    case Mark::small_region:
      return 12;
    case Mark::gap:
      return 14;
    case Mark::corner:
      return 13;
    default:
      return 0;
  }
}

constexpr int kPixels = kSide * 2 + 2;

// Cell (x, y) as 2 x 2 pixels inside a frame of one pixel in `frame`.
tools::IndexedImage framed(uint8_t frame) {
  tools::IndexedImage image;
  image.width = kPixels;
  image.height = kPixels;
  image.pixels.assign(static_cast<size_t>(kPixels) * kPixels, frame);
  return image;
}

template <typename Colour>
void paint_cells(tools::IndexedImage& image, Colour colour) {
  // Leaves out the outermost pixels, so the frame keeps its index. Pixel (3, 5) falls in column (3
  // - 1) / 2 = 1 and row (5 - 1) / 2 = 2, which is cell 2 * kSide + 1.
  for (int y = 1; y + 1 < kPixels; ++y) {
    for (int x = 1; x + 1 < kPixels; ++x)
      image.pixels[static_cast<size_t>(y * kPixels + x)] =
          colour((y - 1) / 2 * kSide + (x - 1) / 2);
  }
}

// A bright colour for region colour `n`: hues a golden angle apart, so regions found one
// after the other differ plainly.
formats::Rgb region_colour(int n) {
  const double hue = std::fmod(n * 0.618033988749895, 1.0) * 6;
  const double light = n % 3 == 0 ? 1.0 : n % 3 == 1 ? 0.8 : 0.6;
  const double f = hue - std::floor(hue);
  const double rising = f * light;
  const double falling = (1 - f) * light;
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0:
      r = light, g = rising;
      break;
    case 1:
      r = falling, g = light;
      break;
    case 2:
      g = light, b = rising;
      break;
    case 3:
      g = falling, b = light;
      break;
    case 4:
      r = rising, b = light;
      break;
    default:
      r = light, b = falling;
      break;
  }
  // Maps 0..1 to 55..255. One channel is at least 0.6, hence 175, so no region comes out near
  // black.
  const auto byte = [](double v) { return static_cast<uint8_t>(std::lround(55 + v * 200)); };
  return {byte(r), byte(g), byte(b)};
}

}  // namespace

tools::IndexedImage regions_picture(const Cells& cells) {
  tools::IndexedImage image = framed(0);
  image.palette.push_back({0, 0, 0});
  for (int n = 0; n < 255; ++n) image.palette.push_back(region_colour(n));
  const Pieces regions = background_regions(cells.line);
  paint_cells(image, [&](int cell) {
    const int region = regions.piece[static_cast<size_t>(cell)];
    // Index 0 stays for cells with no region. Region 254 takes index 255 and region 255 takes 1
    // again, so the index fits a byte.
    return static_cast<uint8_t>(region < 0 ? 0 : 1 + region % 255);
  });
  return image;
}

tools::IndexedImage preview(const Cells& cells, const Findings& found) {
  tools::IndexedImage image = framed(kLineColour);
  image.palette.assign(tools::kVgaPalette.begin(), tools::kVgaPalette.end());
  paint_cells(image, [&](int cell) { return colour_of(cells.line[cell] != 0, found.marks[cell]); });
  return image;
}

}  // namespace mkpic
