/*
 * Expands a run-length coded picture into colour numbers in two passes over the same (colour,
 * count) pairs. The first pass adds up the counts, which alone tell the VGA layout from the CGA
 * one and fix the size before pixels are reserved. The second checks the colours and appends the
 * runs, so a failure there leaves the picture partly filled.
 */
#include "col2png/coloured_picture.h"

namespace col2png {

bool decode_coloured_picture(std::span<const uint8_t> file, tools::IndexedImage& picture,
                             std::string& error) {
  if (file.empty() || file.size() % kBlockBytes != 0) {
    error = std::to_string(file.size()) + " bytes is not a whole number of " +
            std::to_string(kBlockBytes) + "-byte blocks";
    return false;
  }
  // Pairs of count 0 fill the last block and move nothing.
  uint64_t pixels = 0;
  // The block size is even, so the check above also keeps file[i + 1] inside the file.
  for (size_t i = 0; i < file.size(); i += 2) pixels += file[i + 1];

  int side = 0;
  if (pixels == uint64_t{kVgaSide} * kVgaSide) {
    side = kVgaSide;
    picture.palette.assign(tools::kVgaPalette.begin(), tools::kVgaPalette.end());
  } else if (pixels == uint64_t{kCgaSide} * kCgaSide) {
    side = kCgaSide;
    picture.palette.assign(tools::kCgaPalette.begin(), tools::kCgaPalette.end());
  } else {
    error = "its runs cover " + std::to_string(pixels) + " pixels; a saved picture covers " +
            std::to_string(kVgaSide * kVgaSide) + " (VGA) or " +
            std::to_string(kCgaSide * kCgaSide) + " (CGA)";
    return false;
  }
  picture.width = side;
  picture.height = side;
  picture.pixels.clear();
  picture.pixels.reserve(static_cast<size_t>(side) * side);
  for (size_t i = 0; i < file.size(); i += 2) {
    const uint8_t colour = file[i];
    const uint8_t count = file[i + 1];
    if (count != 0 && colour >= picture.palette.size()) {
      // Runs may cross row ends, so the place comes from the pixels done so far: on the VGA, 400
      // of them give column 5 of row 2.
      const size_t at = picture.pixels.size();
      error = "colour " + std::to_string(colour) + " at pixel (" + std::to_string(at % side + 1) +
              ", " + std::to_string(at / side + 1) + ") is not one of the " +
              (side == kVgaSide ? "VGA's 16" : "CGA's 4") + " colours";
      return false;
    }
    picture.pixels.insert(picture.pixels.end(), count, colour);
  }
  return true;
}

}  // namespace col2png
