#include "common/png_file.h"

#include <png.h>

#include "common/output_file.h"
#include "formats/indexed_png.h"

namespace tools {
namespace {

// Enough for any picture someone would trace; a larger one is refused before decoding.
constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

}  // namespace

bool read_png(const std::string& path, RgbaImage& image, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!read_input_file(path, bytes, error)) return false;
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
    error = path + ": not a PNG file";
    return false;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    error = path + ": damaged PNG file (" + png.message + ")";
    return false;
  }
  if (uint64_t{png.width} * png.height > kMaxPixels) {
    png_image_free(&png);
    error = path + ": picture too large (" + std::to_string(png.width) + " x " +
            std::to_string(png.height) + " pixels)";
    return false;
  }
  png.format = PNG_FORMAT_RGBA;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgba.assign(PNG_IMAGE_SIZE(png), 0);
  if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
    error = path + ": damaged PNG file (" + png.message + ")";
    return false;
  }
  return true;
}

bool encode_indexed_png(const IndexedImage& image, std::vector<uint8_t>& bytes,
                        std::string& error) {
  const std::string failed =
      formats::encode_indexed_png(image.width, image.height, image.pixels, image.palette,
                                  formats::Compression::standard, bytes);
  if (!failed.empty()) error = "cannot encode PNG (" + failed + ")";
  return failed.empty();
}

}  // namespace tools
