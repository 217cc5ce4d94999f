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
  // The source pixels a target pixel covers along one axis: the first and the last in
  // part, those between them whole.
  struct Cover {
    int first;
    int last;
    float first_share;
    float last_share;
  };
  // Where a source row goes: the target row it starts in, and its share there; the rest
  // of it goes to the next target row.
  struct Spread {
    int target;
    float first;
    float second;
  };
  static std::vector<Cover> covers(int source, int target);
  static std::vector<Spread> spreads(int source, int target);
  void emit_row();

  int source_height_;
  int channels_;
  tools::RgbaImage& target_;
  std::vector<Cover> across_;
  std::vector<Spread> down_;
  float source_area_;  // source pixels a target pixel covers
  int source_row_ = 0;
  int target_row_ = 0;
  // Sums down the source rows, a sum for each source sample (colour weighted by opacity,
  // then opacity, when there is one): for the target row being filled and the one after it.
  std::vector<float> current_;
  std::vector<float> next_;
  std::vector<float> weighted_;  // one source row's colour weighted by its opacity
};

}  // namespace mkpic
