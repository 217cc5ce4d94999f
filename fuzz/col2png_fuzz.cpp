// col2png's reader: any bytes as a coloured-picture file, and the PNG of what it accepts.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "col2png/coloured_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > col2png::kLargestFile) return -1;
  tools::IndexedImage picture;
  std::string error;
  if (!col2png::decode_coloured_picture(std::span(data, size), picture, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  if (picture.pixels.size() != pixels) std::abort();
  for (const uint8_t colour : picture.pixels)
    if (colour >= picture.palette.size()) std::abort();
  std::vector<uint8_t> png;
  if (!tools::encode_indexed_png(picture, png, error)) std::abort();
  return 0;
}
