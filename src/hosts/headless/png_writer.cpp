#include "headless/png_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "formats/indexed_png.h"

namespace host {

std::string write_indexed_png(const std::string& path, int width, int height,
                              std::span<const uint8_t> pixels,
                              std::span<const platform::Rgb> palette) {
  std::vector<uint8_t> png;
  if (std::string error = formats::encode_indexed_png(width, height, pixels, palette,
                                                      formats::Compression::fast, png);
      !error.empty())
    return error;

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return std::strerror(errno);
  bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  std::string error;
  if (!ok) error = std::strerror(errno);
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
