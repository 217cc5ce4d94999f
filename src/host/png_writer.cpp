#include "host/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace host {
namespace {

// libpng's own message, kept instead of printed so the caller can report one line.
struct PngMessage {
  char text[128];
};

[[noreturn]] void on_png_error(png_structp png, png_const_charp message) {
  auto* out = static_cast<PngMessage*>(png_get_error_ptr(png));
  std::snprintf(out->text, sizeof out->text, "%s", message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, so nothing between setjmp and the end of the write may
// own resources: the rows and the palette are prepared by the caller.
bool encode(std::FILE* file, int width, int height, png_bytepp rows, png_colorp plte, int plte_size,
            PngMessage& message) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, on_png_error, on_png_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, plte, plte_size);
  // Screenshots are written often by the tests; fast compression is plenty for flat colour.
  png_set_compression_level(png, 3);
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string write_indexed_png(const std::string& path, int width, int height,
                              std::span<const uint8_t> pixels,
                              std::span<const platform::Rgb> palette) {
  if (width <= 0 || height <= 0 ||
      pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
    return "no screen to write";
  if (palette.empty() || palette.size() > PNG_MAX_PALETTE_LENGTH) return "bad palette";

  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (size_t y = 0; y < rows.size(); ++y)
    rows[y] = const_cast<png_bytep>(pixels.data() + y * static_cast<size_t>(width));
  std::vector<png_color> plte(palette.size());
  for (size_t i = 0; i < palette.size(); ++i) plte[i] = {palette[i].r, palette[i].g, palette[i].b};

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return std::strerror(errno);
  errno = 0;
  PngMessage message{"PNG encoding failed"};
  bool ok =
      encode(file, width, height, rows.data(), plte.data(), static_cast<int>(plte.size()), message);
  std::string error;
  if (!ok) error = errno != 0 ? std::strerror(errno) : message.text;
  if (ok && (std::fflush(file) != 0 || std::ferror(file))) {
    ok = false;
    error = std::strerror(errno);
  }
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  // Only a half-written file of our own goes; a device given as the path stays.
  std::error_code ec;
  if (!ok && std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
  return error;
}

std::string write_screenshot(const std::string& path, const platform::Screen& screen) {
  return write_indexed_png(path, screen.width, screen.height, screen.pixels, screen.palette);
}

}  // namespace host
