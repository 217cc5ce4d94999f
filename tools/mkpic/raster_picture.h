#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "common/png_file.h"

namespace mkpic {

// Where the rest of a picture comes from after its first piece: a file read a piece at a
// time, so a stream that is not a picture is given up after its first piece.
struct RasterSource {
  std::FILE* file = nullptr;
  uint64_t expected = 0;  // the file's size, or kMostFileBytes for a pipe or device
};

// Decodes a PNG, a JPEG or anything else GdkPixbuf reads, brought down to kLongestSide
// while it is read; a picture declaring more pixels than it can hold or than it takes is
// refused before any pixel is allocated.
bool decode_raster(std::span<const uint8_t> first, RasterSource rest, const std::string& name,
                   tools::RgbaImage& image, std::string& error);

}  // namespace mkpic
