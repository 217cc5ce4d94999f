/*
 * Encodes a picture as PNG in memory first and hands the finished bytes to the disk in one call,
 * so an encoding error leaves the path untouched.
 */
#include "headless/png_writer.h"

#include <cstring>
#include <vector>

#include "disk/new_file.h"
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

  // Gives 0 on success, else an errno value, which strerror turns into the caller's message.
  const int failure = disk::write_whole(path, png);
  return failure == 0 ? "" : std::strerror(failure);
}

std::string write_screenshot(const std::string& path, const platform::Screen& screen) {
  return write_indexed_png(path, screen.width, screen.height, screen.pixels, screen.palette);
}

}  // namespace host
