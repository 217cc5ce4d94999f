/*
 * Reads and writes whole files for the tests and makes run-length coded drawings. The text
 * functions go through the byte functions, so nothing is translated on the way. Reading a file
 * that cannot be opened gives an empty result, while a failed write throws.
 */
#include "support/test_files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "formats/picture_files.h"

namespace support {

namespace fs = std::filesystem;

std::vector<uint8_t> read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string read_text(const fs::path& file) {
  const std::vector<uint8_t> bytes = read_bytes(file);
  return {bytes.begin(), bytes.end()};
}

void write_bytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void write_text(const fs::path& file, const std::string& text) {
  write_bytes(file, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> drawing_file(const std::function<int(int, int)>& colour_at) {
  std::vector<uint8_t> bytes{0};
  int colour = colour_at(0, 0);
  int run = 0;
  constexpr int kSide = formats::kCgaPictureSide;
  for (int i = 0; i < kSide * kSide; ++i) {
    const int c = colour_at(i % kSide, i / kSide);
    // A record is one byte, the colour in the top two bits and the run length less one in the
    // other six, so a run ends at 64 cells. Three cells of colour 1 give 0x42.
    if (c != colour || run == 64) {
      bytes.push_back(static_cast<uint8_t>(colour << 6 | (run - 1)));
      colour = c;
      run = 0;
    }
    ++run;
  }
  bytes.push_back(static_cast<uint8_t>(colour << 6 | (run - 1)));
  // Rounds the size up to a multiple of 128, so 200 bytes become 256. The filler 0x3F is itself a
  // run of 64 cells of colour 0.
  bytes.resize((bytes.size() + 127) / 128 * 128, 0x3F);
  return bytes;
}

void write_square_drawing(const fs::path& dir) {
  write_bytes(dir / "fl1.pic", drawing_file([](int cx, int cy) {
                if (cy < 20 || cy > 120 || cx < 20 || cx > 120) return 0;
                return cy == 20 || cy == 120 || cx == 20 || cx == 120 ? 1 : 0;
              }));
}

}  // namespace support
