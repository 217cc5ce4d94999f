#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/palette.h"

namespace tools {

// A picture as read: 8 bits a channel, RGBA, rows top down.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// One byte a pixel holding its palette index, rows top down.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  std::vector<Rgb> palette;
};

// An 8-bit palette PNG (colour type 3), so a pixel's value is its colour number.
bool encode_indexed_png(const IndexedImage& image, std::vector<uint8_t>& bytes, std::string& error);

}  // namespace tools
