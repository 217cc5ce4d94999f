#pragma once

#include <cstdint>
#include <functional>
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
  fastest,   // for sheets that are mostly paper: the quickest packs them nearly as small
};

// What an indexed PNG holds besides its pixels.
struct PngLayout {
  int width = 0, height = 0;
  int bits = 8;  // a pixel's bits: 8, or 1 for two colours packed eight pixels a byte
  std::span<const Rgb> palette;
  Compression compression = Compression::standard;
  int dpi = 0;  // when not 0, recorded so the picture prints at its true size
};

// Makes row `y` (asked for top down, once each) as the PNG stores it: `width` bytes at 8 bits,
// (width + 7) / 8 at 1 bit, the leftmost pixel in the highest bit.
using PngRow = std::function<void(int y, uint8_t* row)>;

// Empty on success, else what went wrong; `png` then holds nothing useful.
std::string encode_indexed_png(const PngLayout& layout, const PngRow& row,
                               std::vector<uint8_t>& png);

// Empty on success, else what went wrong; `png` then holds nothing useful.
std::string encode_indexed_png(int width, int height, std::span<const uint8_t> pixels,
                               std::span<const Rgb> palette, Compression compression,
                               std::vector<uint8_t>& png);

// Empty on success, else what went wrong. Anything but an indexed PNG is an error; one of
// 1, 2 or 4 bits a pixel is given one byte a pixel all the same.
std::string decode_indexed_png(std::span<const uint8_t> png, IndexedImage& image);

}  // namespace formats
