#include "escp2png/sheet_png.h"

#include <zlib.h>

#include <cmath>

#include "common/png_file.h"

namespace escp {
namespace {

constexpr size_t kSignature = 8;
constexpr size_t kHeaderChunk = 8 + 13 + 4;

void put_word(std::vector<uint8_t>& out, uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(word >> shift));
}

// A pHYs chunk: pixels per metre both ways.
std::vector<uint8_t> resolution_chunk(int dpi) {
  const auto per_metre = static_cast<uint32_t>(std::lround(dpi / 0.0254));
  std::vector<uint8_t> chunk;
  put_word(chunk, 9);
  for (char c : std::string_view("pHYs")) chunk.push_back(static_cast<uint8_t>(c));
  put_word(chunk, per_metre);
  put_word(chunk, per_metre);
  chunk.push_back(1);  // the unit is the metre
  const uLong crc = crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
  put_word(chunk, static_cast<uint32_t>(crc));
  return chunk;
}

}  // namespace

bool encode_sheet(const Sheet& sheet, std::vector<uint8_t>& png, std::string& error) {
  tools::IndexedImage image;
  image.width = sheet.width;
  image.height = sheet.height;
  image.pixels.assign(sheet.ink.begin(), sheet.ink.end());
  image.palette = {{0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00}};
  if (!tools::encode_indexed_png(image, png, error)) return false;
  // The chunk may stand anywhere between the header and the image data.
  const std::vector<uint8_t> chunk = resolution_chunk(sheet.dpi);
  png.insert(png.begin() + static_cast<std::ptrdiff_t>(kSignature + kHeaderChunk), chunk.begin(),
             chunk.end());
  return true;
}

}  // namespace escp
