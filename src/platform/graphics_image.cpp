/*
 * Saves a rectangle of the framebuffer into the caller's block and later paints it back, by plain
 * copy or by XOR. IMAGESIZE tells the caller how large the block must be, and GETIMAGE calls it
 * again to check the block it is given. PUTIMAGE takes the image's size from the block's own
 * header, so a block has to be filled before it is drawn.
 */
#include <algorithm>
#include <cstring>

#include "platform/graphics.h"

namespace platform {

// A screen image block: width and height as two 16-bit little-endian words, then the pixels
// row by row, one byte each.

namespace {

constexpr size_t kHeader = 4;
constexpr int64_t kLargestSide = 0xFFFF;

struct Corners {
  int left, top, right, bottom;
  // The corners are inclusive, hence the + 1; 64 bits keep corners near both ends of int from
  // overflowing.
  int64_t width() const { return int64_t{right} - left + 1; }
  int64_t height() const { return int64_t{bottom} - top + 1; }
};

Corners corners(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

uint16_t word_at(std::span<const uint8_t> block, size_t at) {
  return static_cast<uint16_t>(block[at] | block[at + 1] << 8);
}

}  // namespace

unsigned Graphics::IMAGESIZE(int x1, int y1, int x2, int y2) const {
  const Corners box = corners(x1, y1, x2, y2);
  // A side that the block's header cannot hold gets no block at all.
  if (box.width() > kLargestSide || box.height() > kLargestSide) return 0;
  // Corners (0, 0) and (9, 4) give 4 + 10 * 5 = 54. The largest result, 4 + 65535 * 65535 =
  // 4294836229, still fits 32 bits.
  return static_cast<unsigned>(kHeader + static_cast<size_t>(box.width() * box.height()));
}

void Graphics::GETIMAGE(int x1, int y1, int x2, int y2, std::span<uint8_t> block) const {
  const unsigned size = IMAGESIZE(x1, y1, x2, y2);
  if (size == 0 || block.size() < size) return;
  const Corners box = corners(x1, y1, x2, y2);
  const auto width = static_cast<size_t>(box.width());
  const auto height = static_cast<size_t>(box.height());
  block[0] = static_cast<uint8_t>(width & 0xFF);
  block[1] = static_cast<uint8_t>(width >> 8);
  block[2] = static_cast<uint8_t>(height & 0xFF);
  block[3] = static_cast<uint8_t>(height >> 8);
  // Whatever lies off the screen is stored as the background.
  const int64_t first_x = std::max<int64_t>(box.left, 0);
  const int64_t end_x = std::min<int64_t>(int64_t{box.right} + 1, width_);
  for (size_t row = 0; row < height; ++row) {
    uint8_t* out = &block[kHeader + row * width];
    const int64_t y = box.top + static_cast<int64_t>(row);
    std::memset(out, 0, width);
    if (y < 0 || y >= height_ || first_x >= end_x) continue;
    // With left -3 and right 4, first_x is 0 and end_x is 5: five pixels go to out + 3, and the
    // three zeros before them stay.
    std::memcpy(out + (first_x - box.left), &pixels_[static_cast<size_t>(y * width_ + first_x)],
                static_cast<size_t>(end_x - first_x));
  }
}

void Graphics::PUTIMAGE(int x, int y, std::span<const uint8_t> block, int mode) {
  if (block.size() < kHeader || (mode != COPYPUT && mode != XORPUT)) return;
  const size_t width = word_at(block, 0);
  const size_t height = word_at(block, 2);
  // The size words are whatever the block holds, so they are checked against its real length
  // before a pixel is read.
  if (width == 0 || height == 0 || block.size() < kHeader + width * height) return;
  if (x < 0 || y < 0 || int64_t{x} + static_cast<int64_t>(width) > width_) return;
  const size_t rows = std::min<size_t>(height, static_cast<size_t>(std::max(height_ - y, 0)));
  // GETMAXCOLOR is 15 or 3, all ones in binary, so it serves as a mask that keeps stray block
  // bytes within the palette.
  const auto planes = static_cast<uint8_t>(GETMAXCOLOR());
  for (size_t row = 0; row < rows; ++row) {
    const uint8_t* in = &block[kHeader + row * width];
    uint8_t* out = &pixels_[(static_cast<size_t>(y) + row) * width_ + x];
    if (mode == COPYPUT) {
      for (size_t i = 0; i < width; ++i) out[i] = in[i] & planes;
    } else {
      // Drawing the same image twice in the same place restores the screen: 5 ^ 3 = 6, then 6 ^ 3
      // = 5.
      for (size_t i = 0; i < width; ++i) out[i] = (out[i] ^ in[i]) & planes;
    }
  }
  if (rows > 0) changed();
}

}  // namespace platform
