/*
 * Reads a picture from a file or from memory and picks the SVG or raster decoder by its first
 * bytes, not its name. read_picture has read_here do the work under the decoding limits. A raster
 * file goes on with its first 64 KiB and the open file for the rest, while an SVG is gathered
 * whole first.
 */
#include "mkpic/picture_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "mkpic/decode_limits.h"
#include "mkpic/decoding.h"
#include "mkpic/raster_picture.h"
#include "mkpic/svg_picture.h"

namespace mkpic {
namespace {

// After an optional UTF-8 byte order mark and white space, a "<" is enough; draw_svg has to cope
// with other markup.
bool looks_like_svg(std::span<const uint8_t> bytes) {
  if (bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B) return true;  // .svgz
  size_t i = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) i = 3;
  while (i < bytes.size() &&
         (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
    ++i;
  return i < bytes.size() && bytes[i] == '<';
}

bool read_here(const std::string& path, tools::RgbaImage& image, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // A missing file is no directory either, so it goes on to fopen, whose errno gives the message.
  if (fs::is_directory(status)) {
    error = "cannot read " + path + ": it is a directory";
    return false;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  RasterSource rest{file.get(), kMostFileBytes};
  // Only a regular file has a size to ask for; a pipe keeps the general limit set above.
  if (fs::is_regular_file(status)) {
    rest.expected = fs::file_size(path, ec);
    if (!ec && rest.expected > kMostFileBytes) {
      error = too_large(path);
      return false;
    }
  }
  std::vector<uint8_t> bytes(1 << 16);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
  if (std::ferror(file.get()) != 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  if (bytes.empty()) {
    error = path + ": empty file, not a picture";
    return false;
  }
  if (!looks_like_svg(bytes)) return decode_raster(bytes, rest, path, image, error);

  // librsvg wants the whole document.
  std::vector<uint8_t> piece(1 << 16);
  size_t got = 0;
  while ((got = std::fread(piece.data(), 1, piece.size(), file.get())) > 0) {
    // Checked before adding, so `bytes` never passes the limit even when the input is a pipe or
    // grows while it is read.
    if (bytes.size() + got > kMostFileBytes) {
      error = too_large(path);
      return false;
    }
    bytes.insert(bytes.end(), piece.data(), piece.data() + got);
  }
  // fread gives 0 at the end and on an error alike, so the two are told apart here.
  if (std::ferror(file.get()) != 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  return draw_svg(bytes, path, image, error);
}

}  // namespace

bool decode_picture(std::span<const uint8_t> bytes, const std::string& name,
                    tools::RgbaImage& image, std::string& error) {
  if (bytes.empty()) {
    error = name + ": empty file, not a picture";
    return false;
  }
  if (bytes.size() > kMostFileBytes) {
    error = too_large(name);
    return false;
  }
  // All the bytes are in memory already, so the raster source has no file to go on reading.
  return looks_like_svg(bytes)
             ? draw_svg(bytes, name, image, error)
             : decode_raster(bytes, RasterSource{nullptr, bytes.size()}, name, image, error);
}

bool read_picture(const std::string& path, tools::RgbaImage& image, std::string& error) {
  return decode_within_limits([&path](tools::RgbaImage& decoded,
                                      std::string& why) { return read_here(path, decoded, why); },
                              path, image, error);
}

}  // namespace mkpic
