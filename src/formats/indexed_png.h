#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/indexed_image.h"
#include "formats/palettes.h"

// 8-bit indexed PNG (colour type 3) in memory: a pixel's value is its colour number. Used for
// screenshots, the tools' pictures and the tests' reading of both. Nothing here touches a
// file; errors are returned, never thrown.
namespace formats {

enum class Compression {
  standard,  // libpng's defaults: the smallest files
  fast,      // for files written often (screenshots): quick, plenty for flat colour
};

// Empty on success, else what went wrong; `png` then holds nothing useful.
std::string encode_indexed_png(int width, int height, std::span<const uint8_t> pixels,
                               std::span<const Rgb> palette, Compression compression,
                               std::vector<uint8_t>& png);

// Empty on success, else what went wrong. Anything but an indexed PNG is an error; one of
// 1, 2 or 4 bits a pixel is given one byte a pixel all the same.
std::string decode_indexed_png(std::span<const uint8_t> png, IndexedImage& image);

}  // namespace formats
