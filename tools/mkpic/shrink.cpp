#include "mkpic/shrink.h"

#include <algorithm>
#include <cmath>

namespace mkpic {

std::vector<Shrinker::Spread> Shrinker::spreads(int source, int target) {
  std::vector<Spread> result(static_cast<size_t>(source));
  const double step = static_cast<double>(source) / target;
  for (int i = 0; i < source; ++i) {
    const int j = std::min(static_cast<int>(i / step), target - 1);
    const double boundary = (j + 1) * step;
    // A source pixel is never wider than a target pixel, so it reaches at most the next.
    const double first = j + 1 < target ? std::clamp(boundary - i, 0.0, 1.0) : 1.0;
    result[static_cast<size_t>(i)] = {j, static_cast<float>(first),
                                      static_cast<float>(1.0 - first)};
  }
  return result;
}

Shrinker::Shrinker(int source_width, int source_height, int channels, int target_width,
                   int target_height, tools::RgbaImage& target)
    : source_width_(source_width),
      source_height_(source_height),
      channels_(channels),
      target_(target),
      across_(spreads(source_width, target_width)),
      down_(spreads(source_height, target_height)),
      source_area_(static_cast<float>(static_cast<double>(source_width) / target_width *
                                      source_height / target_height)) {
  target_.width = target_width;
  target_.height = target_height;
  target_.rgba.assign(static_cast<size_t>(target_width) * target_height * 4, 0);
  const size_t samples = static_cast<size_t>(source_width) * 4;
  current_.assign(samples, 0);
  next_.assign(samples, 0);
  row_.resize(samples);
  pixel_sums_.resize(static_cast<size_t>(target_width + 1) * 4);
}

void Shrinker::add_row(const uint8_t* row) {
  if (source_row_ >= source_height_) return;
  const size_t width = static_cast<size_t>(source_width_);
  float* weighted = row_.data();
  if (channels_ == 4) {
    for (size_t x = 0; x < width; ++x) {
      const float alpha = row[x * 4 + 3];
      for (size_t c = 0; c < 3; ++c) weighted[x * 4 + c] = row[x * 4 + c] * alpha;
      weighted[x * 4 + 3] = alpha;
    }
  } else {
    for (size_t x = 0; x < width; ++x) {
      for (size_t c = 0; c < 3; ++c) weighted[x * 4 + c] = row[x * 3 + c];
      weighted[x * 4 + 3] = 1;
    }
  }
  const Spread& spread = down_[static_cast<size_t>(source_row_)];
  while (target_row_ < spread.target) {
    emit_row(target_row_++, current_);
    std::swap(current_, next_);
    std::fill(next_.begin(), next_.end(), 0.0f);
  }
  float* current = current_.data();
  float* next = next_.data();
  const size_t samples = width * 4;
  for (size_t i = 0; i < samples; ++i) current[i] += weighted[i] * spread.first;
  if (spread.second > 0)
    for (size_t i = 0; i < samples; ++i) next[i] += weighted[i] * spread.second;
  if (++source_row_ == source_height_) emit_row(target_row_, current_);
}

void Shrinker::emit_row(int target_row, const std::vector<float>& sums) {
  std::fill(pixel_sums_.begin(), pixel_sums_.end(), 0.0);
  double* pixel = pixel_sums_.data();
  for (size_t x = 0; x < across_.size(); ++x) {
    const Spread& spread = across_[x];
    const float* sample = &sums[x * 4];
    double* first = pixel + static_cast<size_t>(spread.target) * 4;
    for (size_t c = 0; c < 4; ++c) {
      first[c] += sample[c] * spread.first;
      first[4 + c] += sample[c] * spread.second;
    }
  }
  uint8_t* out = &target_.rgba[static_cast<size_t>(target_row) * target_.width * 4];
  const auto byte = [](double v) { return static_cast<uint8_t>(std::clamp(v + 0.5, 0.0, 255.0)); };
  for (int j = 0; j < target_.width; ++j, out += 4, pixel += 4) {
    const double opacity = pixel[3];
    if (channels_ == 4) {
      out[3] = byte(opacity / source_area_);
      for (int c = 0; c < 3; ++c) out[c] = opacity > 0 ? byte(pixel[c] / opacity) : 0;
    } else {
      for (int c = 0; c < 3; ++c) out[c] = byte(pixel[c] / source_area_);
      out[3] = 255;
    }
  }
}

}  // namespace mkpic
