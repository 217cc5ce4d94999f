#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/png_file.h"
#include "mkpic/cells.h"

namespace mkpic {

// Pictures are brought down to at most this many pixels a cell while they are read, so a
// scan of any size costs the same to trace; an SVG is drawn at this size to begin with.
inline constexpr int kPixelsPerCell = 8;
inline constexpr int kLongestSide = kSide * kPixelsPerCell;
// Past these the input is refused before it is decoded.
inline constexpr uint64_t kMostFileBytes = uint64_t{128} << 20;
inline constexpr uint64_t kMostDeclaredPixels = uint64_t{1} << 26;
// No raster format the image library reads packs more pixels into a byte than deflate's
// 1032:1 on one-bit pixels, so a file declaring more is damaged or hostile.
inline constexpr uint64_t kMostPixelsPerByte = 1032 * 8;

// Reads a PNG, a JPEG, an SVG or anything else GdkPixbuf reads, no larger than
// kLongestSide on its longest side, transparent where the picture is. False with a
// one-line message in `error` naming `path`. The file is read and decoded in a child
// process within the limits of decode_limits.h, so no picture can hold mkpic for long.
bool read_picture(const std::string& path, tools::RgbaImage& image, std::string& error);

// The same for a picture already in memory, decoded in this process without those limits;
// `name` is what messages call it.
bool decode_picture(std::span<const uint8_t> bytes, const std::string& name,
                    tools::RgbaImage& image, std::string& error);

}  // namespace mkpic
