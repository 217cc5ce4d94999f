/*
 * Makes small files that unpack to something large, by encoding one piece once and copying the
 * result. deflate_repeated does this for zlib and gzip data and writes the trailer itself;
 * white_png hands it 64 rows as the piece and wraps the stream in PNG chunks.
 * progressive_jpeg_repeating_a_scan lets ImageMagick write the file, then duplicates one scan's
 * bytes in place. svg_page and base64 stand apart and only build strings.
 */
#include "support/costly_pictures.h"

#include <zlib.h>

#include <stdexcept>

#include "support/run_book.h"
#include "support/test_files.h"

namespace support {

using Bytes = std::vector<uint8_t>;

std::string svg_page(const std::string& body) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
         R"(width="400" height="400">)" +
         body + "</svg>";
}

namespace {

// Compresses all of `input` in a single deflate call, into a buffer sized from deflateBound with
// 64 bytes to spare; input left over counts as failure. The stream keeps its state from call to
// call, so the results of successive calls join up into one stream.
Bytes compress(z_stream& stream, const Bytes& input, int flush) {
  Bytes out(deflateBound(&stream, input.size()) + 64);
  stream.next_in = const_cast<Bytef*>(input.data());
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, flush) == Z_STREAM_ERROR || stream.avail_in != 0)
    throw std::runtime_error("deflate failed");
  out.resize(out.size() - stream.avail_out);
  return out;
}

void put_big_endian(Bytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void put_little_endian(Bytes& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The length counts only the data, while the CRC covers the type and the data together, hence the
// joined copy.
void add_chunk(Bytes& png, const std::string& type, const Bytes& data) {
  put_big_endian(png, static_cast<uint32_t>(data.size()));
  Bytes typed(type.begin(), type.end());
  typed.insert(typed.end(), data.begin(), data.end());
  png.insert(png.end(), typed.begin(), typed.end());
  put_big_endian(png,
                 static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

}  // namespace

Bytes deflate_repeated(const Bytes& prefix, const Bytes& chunk, size_t times, const Bytes& suffix,
                       bool gzip) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  if (deflateInit2(&stream, 9, Z_DEFLATED, gzip ? 16 + MAX_WBITS : MAX_WBITS, 9,
                   Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  // The first copy goes in with the prefix, right after the stream header, so `times` must be at
  // least 1.
  Bytes first = prefix;
  first.insert(first.end(), chunk.begin(), chunk.end());
  Bytes out = compress(stream, first, Z_FULL_FLUSH);
  // After a full flush the compressor forgets what came before, so every copy of the chunk
  // comes out as the same bytes.
  const Bytes copy = compress(stream, chunk, Z_FULL_FLUSH);
  // Compressing the chunk a third time proves that the bytes really repeat before they are pasted
  // in.
  if (compress(stream, chunk, Z_FULL_FLUSH) != copy) throw std::runtime_error("copies differ");
  // Starts at 1 because `out` already holds the first copy: `times` of 3 appends two.
  for (size_t i = 1; i < times; ++i) out.insert(out.end(), copy.begin(), copy.end());
  Bytes end = compress(stream, suffix, Z_FINISH);
  deflateEnd(&stream);
  // The trailer counted three copies; the stream holds `times`.
  end.resize(end.size() - (gzip ? 8 : 4));
  out.insert(out.end(), end.begin(), end.end());
  const auto sum = [gzip](uLong check, const Bytes& piece) {
    return gzip ? crc32(check, piece.data(), static_cast<uInt>(piece.size()))
                : adler32(check, piece.data(), static_cast<uInt>(piece.size()));
  };
  const uLong start = gzip ? crc32(0, nullptr, 0) : adler32(0, nullptr, 0);
  const uLong of_chunk = sum(start, chunk);
  uLong check = sum(start, prefix);
  // Combining needs only the two checksums and the length of the second piece, so the repeated
  // data is never built or read in full.
  for (size_t i = 0; i < times; ++i)
    check = gzip ? crc32_combine(check, of_chunk, static_cast<z_off_t>(chunk.size()))
                 : adler32_combine(check, of_chunk, static_cast<z_off_t>(chunk.size()));
  check = gzip ? crc32_combine(check, sum(start, suffix), static_cast<z_off_t>(suffix.size()))
               : adler32_combine(check, sum(start, suffix), static_cast<z_off_t>(suffix.size()));
  // The two trailers differ: gzip has the CRC and then the length modulo 2^32, low byte first;
  // zlib has only the Adler-32, high byte first.
  if (gzip) {
    put_little_endian(out, static_cast<uint32_t>(check));
    put_little_endian(out,
                      static_cast<uint32_t>(prefix.size() + chunk.size() * times + suffix.size()));
  } else {
    put_big_endian(out, static_cast<uint32_t>(check));
  }
  return out;
}

Bytes white_png(uint32_t side) {
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  put_big_endian(header, side);
  put_big_endian(header, side);
  header.insert(header.end(), {1, 0, 0, 0, 0});  // one bit of grey a pixel
  add_chunk(png, "IHDR", header);
  // The repeated piece is 64 rows, each a filter byte and side / 8 bytes of ones. For a side of
  // 128 that is 64 rows of 17 bytes, 1088 in all, used twice.
  Bytes rows;
  for (int i = 0; i < 64; ++i) {
    rows.push_back(0);  // no filter
    rows.insert(rows.end(), side / 8, 0xFF);
  }
  add_chunk(png, "IDAT", deflate_repeated({}, rows, side / 64, {}, false));
  add_chunk(png, "IEND", {});
  return png;
}

std::string base64(const Bytes& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Missing bytes at the end count as zero in the 24-bit group.
    const uint32_t group = uint32_t{bytes[i]} << 16 |
                           (i + 1 < bytes.size() ? uint32_t{bytes[i + 1]} << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    // A group with n bytes gives n + 1 digits and is filled up with '='. The single byte 0x4D
    // gives digits 19 and 16, then two signs: "TQ==".
    for (size_t k = 0; k < 4; ++k)
      text += i + k <= bytes.size() ? kDigits[group >> (18 - 6 * k) & 63] : '=';
  }
  return text;
}

void progressive_jpeg_repeating_a_scan(const std::filesystem::path& file, int side, int times) {
  const std::string size = std::to_string(side) + "x" + std::to_string(side);
  const Run made = run_program("/usr/bin/convert",
                               {"-size", size, "xc:white", "-interlace", "JPEG", file.string()});
  if (made.exit_code != 0) throw std::runtime_error("convert failed: " + made.err);
  Bytes jpeg = read_bytes(file);
  // Segments from the start-of-image marker on; a scan's coded data runs to the next marker
  // that is neither a stuffed byte nor a restart.
  size_t at = 2;
  size_t scan = 0;
  size_t scan_end = 0;
  // Each turn needs four bytes, the marker and its length; the walk stops at the end-of-image
  // marker 0xD9 or at anything that is not a marker.
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xD9) {
    // The length includes its own two bytes but not the two of the marker, so the next segment is
    // at + 2 + length.
    const size_t length = size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    size_t next = at + 2 + length;
    if (jpeg[at + 1] == 0xDA) {
      // 0xFF followed by 0 is a stuffed data byte, and the mask 0xF8 catches the restart markers
      // 0xD0 to 0xD7; both belong to the scan.
      while (next + 1 < jpeg.size() &&
             !(jpeg[next] == 0xFF && jpeg[next + 1] != 0 && (jpeg[next + 1] & 0xF8) != 0xD0))
        ++next;
      scan = at;
      scan_end = next;
    }
    at = next;
  }
  if (scan_end == 0) throw std::runtime_error("no scan in " + file.string());
  // Later scans overwrite the positions of earlier ones, so this is the last scan, from its marker
  // through its coded data.
  const Bytes last(jpeg.begin() + static_cast<long>(scan),
                   jpeg.begin() + static_cast<long>(scan_end));
  Bytes repeated;
  for (int i = 0; i < times; ++i) repeated.insert(repeated.end(), last.begin(), last.end());
  // Inserting at scan_end keeps whatever follows the scan, such as the end-of-image marker, behind
  // all the copies.
  jpeg.insert(jpeg.begin() + static_cast<long>(scan_end), repeated.begin(), repeated.end());
  write_bytes(file, jpeg);
}

}  // namespace support
