#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A set of screen pixels, one bit each, rows of whole 64-bit words. The flood fill adds
// what it painted; a pixel off the set's area is never in it.
class PixelSet {
 public:
  PixelSet() = default;
  PixelSet(int width, int height) { reset(width, height); }

  // Empty, sized for a screen of this size; keeps its storage when the size stays.
  void reset(int width, int height) {
    width_ = width;
    height_ = height;
    stride_ = width / 64 + 1;
    words_.assign(static_cast<size_t>(stride_) * height, 0);
  }
  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    return (words_[index(x, y)] >> (x & 63)) & 1;
  }
  void add(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    words_[index(x, y)] |= uint64_t{1} << (x & 63);
  }
  // Row `y` as words, for adding a whole row at once.
  uint64_t* row(int y) { return &words_[static_cast<size_t>(y) * stride_]; }

 private:
  size_t index(int x, int y) const { return static_cast<size_t>(y) * stride_ + (x >> 6); }

  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  std::vector<uint64_t> words_;
};

}  // namespace platform
