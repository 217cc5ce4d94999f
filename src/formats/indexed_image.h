#pragma once

#include <cstdint>
#include <vector>

#include "formats/palettes.h"

namespace formats {

// A picture of colour numbers with the palette that shows them: a screen kept, a page's
// picture, a PNG read. The one such type of the tree.
struct IndexedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // one colour number a pixel, rows top down
  std::vector<Rgb> palette;
};

}  // namespace formats
