#include "mkpic/preview.h"

#include "mkpic/drawing_file.h"

namespace mkpic {
namespace {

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

}  // namespace

tools::IndexedImage preview(const Cells& cells, const Findings& found) {
  constexpr int kPixels = kSide * 2 + 2;
  tools::IndexedImage image;
  image.width = kPixels;
  image.height = kPixels;
  image.palette.assign(tools::kVgaPalette.begin(), tools::kVgaPalette.end());
  image.pixels.assign(static_cast<size_t>(kPixels) * kPixels, kLineColour);
  for (int y = 1; y + 1 < kPixels; ++y) {
    for (int x = 1; x + 1 < kPixels; ++x) {
      const int cell = (y - 1) / 2 * kSide + (x - 1) / 2;
      image.pixels[static_cast<size_t>(y * kPixels + x)] =
          colour_of(cells.line[cell] != 0, found.marks[cell]);
    }
  }
  return image;
}

}  // namespace mkpic
