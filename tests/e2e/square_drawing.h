#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace e2e {

// fl1.pic in `dir`: the outline of a square in colour 1 on cells 20 to 120, so the frame
// takes colour 1 as well.
inline void write_square_drawing(const std::filesystem::path& dir) {
  const auto on_line = [](int cx, int cy) {
    if (cy < 20 || cy > 120) return false;
    return cy == 20 || cy == 120 ? cx >= 20 && cx <= 120 : cx == 20 || cx == 120;
  };
  std::vector<uint8_t> bytes{0};
  for (int cy = 0; cy < 198; ++cy) {
    for (int cx = 0; cx < 198;) {
      const bool line = on_line(cx, cy);
      int run = 1;
      while (cx + run < 198 && run < 64 && on_line(cx + run, cy) == line) ++run;
      bytes.push_back(static_cast<uint8_t>((line ? 1 : 0) << 6 | (run - 1)));
      cx += run;
    }
  }
  bytes.resize((bytes.size() + 127) / 128 * 128, 0x00);
  std::ofstream(dir / "fl1.pic", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace e2e
