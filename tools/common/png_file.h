#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/palette.h"
#include "formats/indexed_png.h"

namespace tools {

// A picture as read: 8 bits a channel, RGBA, rows top down.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

using formats::IndexedImage;

// An 8-bit palette PNG (colour type 3), so a pixel's value is its colour number.
bool encode_indexed_png(const IndexedImage& image, std::vector<uint8_t>& bytes, std::string& error);

}  // namespace tools
