#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/png_file.h"
#include "formats/picture_files.h"

namespace col2png {

// A coloured-picture file is blocks of 7920 bytes of (colour, count) pairs covering the
// picture area row after row; the layout follows from how many pixels they cover.
inline constexpr size_t kBlockBytes = formats::kColouredBlock;
inline constexpr int kVgaSide = formats::kVgaPictureSide;
inline constexpr int kCgaSide = formats::kCgaPictureSide;
// The book's largest save: every pixel of the VGA's area a pair of its own, then the rest of
// the last block. A longer file is no coloured picture.
inline constexpr size_t kLargestFile =
    (size_t{kVgaSide} * kVgaSide * 2 / kBlockBytes + 1) * kBlockBytes;

// The picture area in the display's palette; false with a message for a damaged file.
bool decode_coloured_picture(std::span<const uint8_t> file, tools::IndexedImage& picture,
                             std::string& error);

}  // namespace col2png
