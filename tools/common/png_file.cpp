/*
 * Passes the picture to the formats encoder at standard compression and turns its answer, an empty
 * string for success, into a bool and a message.
 */
#include "common/png_file.h"

#include "formats/indexed_png.h"

namespace tools {

bool encode_indexed_png(const IndexedImage& image, std::vector<uint8_t>& bytes,
                        std::string& error) {
  const std::string failed =
      formats::encode_indexed_png(image.width, image.height, image.pixels, image.palette,
                                  formats::Compression::standard, bytes);
  if (!failed.empty()) error = "cannot encode PNG (" + failed + ")";
  return failed.empty();
}

}  // namespace tools
