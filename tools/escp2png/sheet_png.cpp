#include "escp2png/sheet_png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace escp2png {
namespace {

struct Output {
  std::vector<uint8_t>* bytes;
  char message[128];
};

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Output*>(png_get_io_ptr(png));
  out->bytes->insert(out->bytes->end(), data, data + length);
}

void flush_nothing(png_structp) {}

[[noreturn]] void fail(png_structp png, png_const_charp message) {
  auto* out = static_cast<Output*>(png_get_error_ptr(png));
  std::snprintf(out->message, sizeof out->message, "%s", message);
  png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

// Eight pixels of ink to one byte, the leftmost in the highest bit.
void pack_row(const uint8_t* ink, int width, uint8_t* row) {
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    uint64_t eight;
    std::memcpy(&eight, ink + x, 8);
    uint8_t bits = 0;
    if (eight != 0) {
      for (int i = 0; i < 8; ++i) bits = static_cast<uint8_t>(bits << 1 | (ink[x + i] & 1));
    }
    row[x / 8] = bits;
  }
  if (x < width) {
    uint8_t bits = 0;
    for (int i = 0; i < 8; ++i)
      bits = static_cast<uint8_t>(bits << 1 | (x + i < width ? ink[x + i] & 1 : 0));
    row[x / 8] = bits;
  }
}

// Plain data only in this frame, since libpng leaves it by longjmp.
bool write_png(png_structp png, png_infop info, const Sheet& sheet, uint8_t* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(sheet.width),
               static_cast<png_uint_32>(sheet.height), 1, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[2] = {{0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00}};
  png_set_PLTE(png, info, colours, 2);
  const auto per_metre = static_cast<png_uint_32>(std::lround(sheet.dpi / 0.0254));
  png_set_pHYs(png, info, per_metre, per_metre, PNG_RESOLUTION_METER);
  // Sheets are mostly paper: the quickest setting packs them nearly as small as the best.
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_compression_strategy(png, Z_RLE);
  png_write_info(png, info);
  const size_t width = static_cast<size_t>(sheet.width);
  const int inked = std::min(sheet.blank_from, sheet.height);
  for (int y = 0; y < inked; ++y) {
    pack_row(sheet.ink.data() + static_cast<size_t>(y) * width, sheet.width, row);
    png_write_row(png, row);
  }
  std::memset(row, 0, (width + 7) / 8);
  for (int y = inked; y < sheet.height; ++y) png_write_row(png, row);
  png_write_end(png, info);
  return true;
}

}  // namespace

bool encode_sheet(const Sheet& sheet, std::vector<uint8_t>& png_bytes, std::string& error) {
  Output out{&png_bytes, ""};
  png_bytes.clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, fail, ignore_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory for the PNG";
    return false;
  }
  png_set_write_fn(png, &out, append_bytes, flush_nothing);
  std::vector<uint8_t> row((static_cast<size_t>(sheet.width) + 7) / 8);
  const bool written = write_png(png, info, sheet, row.data());
  png_destroy_write_struct(&png, &info);
  if (!written) error = std::string("cannot make the PNG: ") + out.message;
  return written;
}

}  // namespace escp2png
