#pragma once

#include <cstdint>
#include <vector>

namespace bench {

inline constexpr int kCells = 198;
inline constexpr int kPitch = 6;  // a line every sixth cell: over a thousand squares

// A drawing file of lines of colour 3 on every kPitch-th cell row and column, which still
// fits the 93 records the reader takes.
inline std::vector<uint8_t> dense_drawing() {
  std::vector<uint8_t> bytes{0};
  const auto colour_at = [](int i) {
    const int cx = i % kCells, cy = i / kCells;
    return cx % kPitch == 0 || cy % kPitch == 0 ? 3 : 0;
  };
  int colour = colour_at(0), run = 0;
  for (int i = 0; i < kCells * kCells; ++i) {
    if (colour_at(i) != colour || run == 64) {
      bytes.push_back(static_cast<uint8_t>(colour << 6 | (run - 1)));
      colour = colour_at(i);
      run = 0;
    }
    ++run;
  }
  bytes.push_back(static_cast<uint8_t>(colour << 6 | (run - 1)));
  bytes.resize((bytes.size() + 127) / 128 * 128, 0x3F);
  return bytes;
}

}  // namespace bench
