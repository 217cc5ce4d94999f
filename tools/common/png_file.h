#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/palette.h"

namespace tools {

// A picture as read from any PNG: 8 bits a channel, RGBA, rows top down.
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

// False with a message in `error` when the file is missing, is not a PNG or is damaged.
bool read_png(const std::string& path, RgbaImage& image, std::string& error);

// An 8-bit palette PNG (colour type 3), so a pixel's value is its colour number.
bool encode_indexed_png(const IndexedImage& image, std::vector<uint8_t>& bytes, std::string& error);

}  // namespace tools
