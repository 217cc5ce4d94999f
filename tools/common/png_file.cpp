#include "common/png_file.h"

#include <png.h>

#include <csetjmp>

#include "common/output_file.h"

namespace tools {
namespace {

// Enough for any picture someone would trace; a larger one is refused before decoding.
constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

struct WriteState {
  std::vector<uint8_t>* bytes;
  std::string message;
};

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
  state->bytes->insert(state->bytes->end(), data, data + length);
}

void flush_nothing(png_structp) {}

void fail_write(png_structp png, png_const_charp message) {
  auto* state = static_cast<WriteState*>(png_get_error_ptr(png));
  state->message = message;
  png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

// Kept apart from the caller so nothing with a destructor lives in the frame that
// libpng may jump back into.
bool write_rows(png_structp png, png_infop info, const IndexedImage& image, png_bytepp rows,
                png_colorp colours) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, png_get_error_ptr(png), append_bytes, flush_nothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, static_cast<int>(image.palette.size()));
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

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
  WriteState state{&bytes, {}};
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, fail_write, ignore_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(image.height));
  for (size_t y = 0; y < rows.size(); ++y) {
    rows[y] = const_cast<png_bytep>(image.pixels.data() + y * static_cast<size_t>(image.width));
  }
  std::vector<png_color> colours;
  for (const Rgb& c : image.palette) colours.push_back({c.r, c.g, c.b});
  bytes.clear();
  const bool written = write_rows(png, info, image, rows.data(), colours.data());
  png_destroy_write_struct(&png, &info);
  if (!written) error = "cannot encode PNG (" + state.message + ")";
  return written;
}

}  // namespace tools
