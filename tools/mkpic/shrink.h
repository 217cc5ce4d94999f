#pragma once

#include <cstdint>
#include <vector>

#include "common/png_file.h"

namespace mkpic {

// Brings a picture down to a smaller size a row at a time, each target pixel the average of
// the source area it covers (colour weighted by opacity), so a thin line comes out grey,
// not lost, and no copy of the whole source is ever made.
class Shrinker {
 public:
  // `channels` is 3 (opaque RGB) or 4 (RGBA); `target` gets target_width x target_height
  // pixels, neither larger than the source's.
  Shrinker(int source_width, int source_height, int channels, int target_width, int target_height,
           tools::RgbaImage& target);

  // The next source row, from the top. Rows past the last are ignored.
  void add_row(const uint8_t* row);
  int rows_added() const { return source_row_; }

 private:
  struct Spread {
    int target;    // the target pixel the source pixel starts in
    float first;   // the share of it there
    float second;  // the share in the next target pixel
  };
  static std::vector<Spread> spreads(int source, int target);
  void emit_row(int target_row, const std::vector<float>& sums);

  int source_width_;
  int source_height_;
  int channels_;
  tools::RgbaImage& target_;
  std::vector<Spread> across_;
  std::vector<Spread> down_;
  float source_area_;  // source pixels a target pixel covers
  int source_row_ = 0;
  int target_row_ = 0;
  // Weighted sums over the source rows, one per source sample with opacity last: the
  // target row being filled and the one after it.
  std::vector<float> current_;
  std::vector<float> next_;
  std::vector<float> row_;  // one source row, colour already weighted by opacity
  std::vector<double> pixel_sums_;
};

}  // namespace mkpic
