#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Pictures that cost an image library far more than their size: each is written into a
// folder by the test that needs it, the large ones made on the spot from small pieces.
namespace support {

// An SVG page of 400 x 400 units around `body`.
std::string svg_page(const std::string& body);

// `chunk` repeated `times` between `prefix` and `suffix`, compressed as one zlib stream (or
// gzip): made by compressing the chunk once, however large the whole is.
std::vector<uint8_t> deflate_repeated(const std::vector<uint8_t>& prefix,
                                      const std::vector<uint8_t>& chunk, size_t times,
                                      const std::vector<uint8_t>& suffix, bool gzip);

// A white one-bit PNG of side x side pixels (side a multiple of 64), every byte of it
// there.
std::vector<uint8_t> white_png(uint32_t side);

std::string base64(const std::vector<uint8_t>& bytes);

// A progressive JPEG of a white square of `side` pixels, made by ImageMagick, with its last
// scan given `times` more times.
void progressive_jpeg_repeating_a_scan(const std::filesystem::path& file, int side, int times);

}  // namespace support
