/*
 * Turns rows of colour numbers into PNG bytes in memory and back, through libpng. Both directions
 * have the same shape: the public function checks its arguments, makes a Session that the
 * callbacks get back from libpng, and leaves the calls that can fail to helpers holding a setjmp.
 * An error inside libpng lands in the running helper, which returns false; the public function
 * then destroys the libpng structs and returns the message the Session kept. Writing asks the
 * caller for one row at a time, while reading needs the header first, because it sizes the pixels.
 */
#include "formats/indexed_png.h"

#include <png.h>
#include <zlib.h>

#include <cmath>
#include <csetjmp>
#include <cstring>

namespace formats {
namespace {

// libpng reports errors by longjmp: its message is kept for the caller, and nothing with a
// destructor may live in a frame it jumps through.
struct Session {
  // Starts all zero, so a copy of at most 127 bytes stays terminated. If it is still empty after a
  // failure, the callers return a general text instead.
  char message[128] = "";
  std::vector<uint8_t>* out = nullptr;
  std::span<const uint8_t> in;
  // Bytes of `in` already handed to libpng; never more than in.size().
  size_t read = 0;
};

// libpng requires that its error function does not return, so this jumps to the setjmp of the
// helper now running.
[[noreturn]] void on_error(png_structp png, png_const_charp message) {
  auto* session = static_cast<Session*>(png_get_error_ptr(png));
  std::strncpy(session->message, message, sizeof session->message - 1);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void append(png_structp png, png_bytep data, png_size_t length) {
  auto* session = static_cast<Session*>(png_get_io_ptr(png));
  session->out->insert(session->out->end(), data, data + length);
}

void flush_nothing(png_structp) {}

// Since `read` never passes the end, the subtraction cannot wrap. With 100 bytes and 90 read, a
// request for 20 finds 10 left and fails; png_error does not return, so the copy is never reached.
void take(png_structp png, png_bytep data, png_size_t length) {
  auto* session = static_cast<Session*>(png_get_io_ptr(png));
  if (session->in.size() - session->read < length) png_error(png, "the file ends too soon");
  std::memcpy(data, session->in.data() + session->read, length);
  session->read += length;
}

// Plain data only in this frame, since libpng leaves it by longjmp.
bool write(png_structp png, png_infop info, const PngLayout& layout, png_colorp plte, int entries,
           const PngRow& make_row, uint8_t* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  // The error pointer is the Session, given here as the I/O pointer too, which is how `append`
  // finds the output vector.
  png_set_write_fn(png, png_get_error_ptr(png), append, flush_nothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width),
               static_cast<png_uint_32>(layout.height), layout.bits, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, plte, entries);
  if (layout.dpi > 0) {
    // pHYs counts pixels per metre and an inch is 0.0254 m: 300 dpi gives 11811.02, stored as
    // 11811.
    const auto per_metre = static_cast<png_uint_32>(std::lround(layout.dpi / 0.0254));
    png_set_pHYs(png, info, per_metre, per_metre, PNG_RESOLUTION_METER);
  }
  if (layout.compression == Compression::fast) {
    png_set_compression_level(png, 3);
    png_set_filter(png, 0, PNG_FILTER_NONE);
  } else if (layout.compression == Compression::fastest) {
    // Z_RLE looks only for repeats of the byte just before, which is quick and suits unfiltered
    // rows with long runs of one colour.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_compression_strategy(png, Z_RLE);
  }
  png_write_info(png, info);
  for (int y = 0; y < layout.height; ++y) {
    // One buffer serves all rows and is not cleared between them, so make_row must set every byte
    // or the row above shows through.
    make_row(y, row);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

// The header first, so the size is checked before the pixels get their memory.
bool read_header(png_structp png, png_infop info, IndexedImage* image) {
  // Each helper sets its own jump point, because jumping into a function that has already returned
  // is undefined.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, png_get_error_ptr(png), take);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) png_error(png, "not an indexed PNG");
  // Fewer bits a pixel (escp2png's two-colour sheets) are unpacked to one byte each.
  if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
  png_colorp plte = nullptr;
  int entries = 0;
  // The entries belong to libpng and go with its structs, so they are copied into the image below.
  png_get_PLTE(png, info, &plte, &entries);
  image->width = static_cast<int>(png_get_image_width(png, info));
  image->height = static_cast<int>(png_get_image_height(png, info));
  image->palette.resize(static_cast<size_t>(entries));
  for (int i = 0; i < entries; ++i)
    image->palette[static_cast<size_t>(i)] = {plte[i].red, plte[i].green, plte[i].blue};
  return true;
}

// Needs width * height bytes at `pixels`, one byte a pixel as read_header arranged. Reading on to
// the end makes a file cut off after its last row fail too.
bool read_rows(png_structp png, png_infop info, uint8_t* pixels, int width, int height) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (int y = 0; y < height; ++y)
    png_read_row(png, pixels + static_cast<size_t>(y) * static_cast<size_t>(width), nullptr);
  png_read_end(png, info);
  return true;
}

}  // namespace

std::string encode_indexed_png(const PngLayout& layout, const PngRow& make_row,
                               std::vector<uint8_t>& png) {
  if (layout.width <= 0 || layout.height <= 0) return "no screen to write";
  if (layout.bits != 8 && layout.bits != 1) return "bad bit depth";
  // The depth limits the palette: 1 bit can number 2 colours, 8 bits 256.
  if (layout.palette.empty() || layout.palette.size() > PNG_MAX_PALETTE_LENGTH ||
      layout.palette.size() > (size_t{1} << layout.bits))
    return "bad palette";
  std::vector<png_color> plte(layout.palette.size());
  for (size_t i = 0; i < plte.size(); ++i)
    plte[i] = {layout.palette[i].r, layout.palette[i].g, layout.palette[i].b};
  const size_t width = static_cast<size_t>(layout.width);
  // At 1 bit a part-filled last byte still counts: 10 pixels need (10 + 7) / 8 = 2 bytes.
  std::vector<uint8_t> row(layout.bits == 8 ? width : (width + 7) / 8);

  Session session;
  session.out = &png;
  png.clear();
  png_structp writer =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &session, on_error, on_warning);
  png_infop info = writer != nullptr ? png_create_info_struct(writer) : nullptr;
  // Covers a failure of either struct, since `info` is also null when there is no writer.
  if (info == nullptr) {
    png_destroy_write_struct(&writer, nullptr);
    return "out of memory";
  }
  const bool ok =
      write(writer, info, layout, plte.data(), static_cast<int>(plte.size()), make_row, row.data());
  png_destroy_write_struct(&writer, &info);
  if (!ok) return session.message[0] != '\0' ? session.message : "PNG encoding failed";
  return {};
}

std::string encode_indexed_png(int width, int height, std::span<const uint8_t> pixels,
                               std::span<const Rgb> palette, Compression compression,
                               std::vector<uint8_t>& png) {
  // The row copy below checks nothing, so the span must hold the whole picture here; pixels beyond
  // it are ignored.
  if (width <= 0 || height <= 0 ||
      pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
    return "no screen to write";
  const size_t row_bytes = static_cast<size_t>(width);
  return encode_indexed_png(
      {width, height, 8, palette, compression, 0},
      [&](int y, uint8_t* row) {
        std::memcpy(row, pixels.data() + static_cast<size_t>(y) * row_bytes, row_bytes);
      },
      png);
}

std::string decode_indexed_png(std::span<const uint8_t> png, IndexedImage& image) {
  // This only looks at the signature. `read` stays 0, so libpng gets the same 8 bytes again as the
  // start of its stream.
  if (png.size() < 8 || png_sig_cmp(png.data(), 0, 8) != 0) return "not a PNG file";
  Session session;
  session.in = png;
  png_structp reader =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, on_error, on_warning);
  png_infop info = reader != nullptr ? png_create_info_struct(reader) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&reader, nullptr, nullptr);
    return "out of memory";
  }
  bool ok = read_header(reader, info, &image);
  // Far more than any screen or sheet: a damaged header must not claim gigabytes.
  constexpr uint64_t kMostPixels = uint64_t{1} << 28;
  // Multiplied in 64 bits, as two int sides could overflow. 16384 x 16384 is exactly the limit and
  // passes; one more row is refused. By then `image` already has the new sides and palette.
  if (ok && uint64_t(image.width) * uint64_t(image.height) > kMostPixels) {
    png_destroy_read_struct(&reader, &info, nullptr);
    return "picture too large";
  }
  if (ok) {
    image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
    ok = read_rows(reader, info, image.pixels.data(), image.width, image.height);
  }
  png_destroy_read_struct(&reader, &info, nullptr);
  if (!ok) return session.message[0] != '\0' ? session.message : "damaged PNG file";
  return {};
}

}  // namespace formats
