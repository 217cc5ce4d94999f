/*
 * Averages source rows into target rows while holding only two rows of sums. The constructor works
 * out how pixels and rows overlap, `add_row` adds each row to the sums of the one or two target
 * rows it touches, and `emit_row` combines the sums across and writes the finished pixels. Rows
 * must come from top to bottom, since their position is simply counted. The last target row is
 * written only once every source row has been added.
 */
#include "mkpic/shrink.h"

#include <algorithm>
#include <cmath>

namespace mkpic {

// From 5 pixels to 2 the step is 2.5: target 0 covers pixels 0 and 1 whole and half of 2, target 1
// the other half of 2 and then 3 and 4. The clamps keep rounding errors from producing an index
// outside the source.
std::vector<Shrinker::Cover> Shrinker::covers(int source, int target) {
  std::vector<Cover> result(static_cast<size_t>(target));
  const double step = static_cast<double>(source) / target;
  for (int j = 0; j < target; ++j) {
    const double begin = j * step;
    const double end = std::min<double>(source, (j + 1) * step);
    Cover& cover = result[static_cast<size_t>(j)];
    cover.first = std::min(static_cast<int>(begin), source - 1);
    cover.last = std::clamp(static_cast<int>(std::ceil(end)) - 1, cover.first, source - 1);
    cover.first_share = static_cast<float>(std::min<double>(cover.first + 1, end) - begin);
    cover.last_share = static_cast<float>(end - std::max<double>(cover.last, begin));
  }
  return result;
}

std::vector<Shrinker::Spread> Shrinker::spreads(int source, int target) {
  std::vector<Spread> result(static_cast<size_t>(source));
  const double step = static_cast<double>(source) / target;
  for (int i = 0; i < source; ++i) {
    // From 5 rows to 2, row 2 starts in target 0 with 2.5 - 2 = 0.5 of its height there and leaves
    // 0.5 for target 1. Rows starting in the last target give it everything, as none follows.
    const int j = std::min(static_cast<int>(i / step), target - 1);
    // A source row is never higher than a target row, so it reaches at most the next.
    const double first = j + 1 < target ? std::clamp((j + 1) * step - i, 0.0, 1.0) : 1.0;
    result[static_cast<size_t>(i)] = {j, static_cast<float>(first),
                                      static_cast<float>(1.0 - first)};
  }
  return result;
}

Shrinker::Shrinker(int source_width, int source_height, int channels, int target_width,
                   int target_height, tools::RgbaImage& target)
    : source_height_(source_height),
      channels_(channels),
      target_(target),
      across_(covers(source_width, target_width)),
      down_(spreads(source_height, target_height)),
      source_area_(static_cast<float>(static_cast<double>(source_width) / target_width *
                                      source_height / target_height)) {
  // The target is kept by reference and written row by row, so it must outlive the shrinker and
  // keep its size until the last row is in.
  target_.width = target_width;
  target_.height = target_height;
  target_.rgba.assign(static_cast<size_t>(target_width) * target_height * 4, 0);
  const size_t samples = static_cast<size_t>(source_width) * channels;
  current_.assign(samples, 0);
  next_.assign(samples, 0);
  if (channels == 4) weighted_.resize(samples);
}

namespace {

// sums[i] += samples[i] * share, in blocks of a fixed length the compiler turns into
// vector instructions.
template <typename Sample>
void add_scaled(float* __restrict sums, const Sample* __restrict samples, size_t count,
                float share) {
  constexpr size_t kBlock = 64;
  size_t i = 0;
  for (; i + kBlock <= count; i += kBlock)
    for (size_t k = 0; k < kBlock; ++k) sums[i + k] += static_cast<float>(samples[i + k]) * share;
  for (; i < count; ++i) sums[i] += static_cast<float>(samples[i]) * share;
}

}  // namespace

void Shrinker::add_row(const uint8_t* row) {
  if (source_row_ >= source_height_) return;
  const Spread& spread = down_[static_cast<size_t>(source_row_)];
  // Reaching a row that starts further down means the current target row is complete. Its
  // successor already holds the share spilled into `next_`, so the buffers are swapped and the
  // spare one is cleared for reuse.
  while (target_row_ < spread.target) {
    emit_row();
    ++target_row_;
    std::swap(current_, next_);
    std::fill(next_.begin(), next_.end(), 0.0f);
  }
  const size_t count = current_.size();
  const auto add = [&](const auto* samples) {
    add_scaled(current_.data(), samples, count, spread.first);
    if (spread.second > 0) add_scaled(next_.data(), samples, count, spread.second);
  };
  if (channels_ == 4) {
    float* weighted = weighted_.data();
    for (size_t i = 0; i < count; i += 4) {
      const float opacity = row[i + 3];
      // Weighting keeps the hidden colour of transparent pixels out of the average.
      for (size_t c = 0; c < 3; ++c) weighted[i + c] = row[i + c] * opacity;
      weighted[i + 3] = opacity;
    }
    add(weighted);
  } else {
    add(row);
  }
  // No later row will push the last target row out, so it is written here.
  if (++source_row_ == source_height_) emit_row();
}

void Shrinker::emit_row() {
  uint8_t* out = &target_.rgba[static_cast<size_t>(target_row_) * target_.width * 4];
  const size_t channels = static_cast<size_t>(channels_);
  const float* sums = current_.data();
  const float to_mean = 1.0f / source_area_;
  // Adds 0.5 to round, and caps at 255 because float sums can end slightly above it and would not
  // fit the byte.
  const auto byte = [](float v) { return static_cast<uint8_t>(std::min(255.0f, v + 0.5f)); };
  for (const Cover& cover : across_) {
    float pixel[4] = {0, 0, 0, 0};
    const float* sample = sums + static_cast<size_t>(cover.first) * channels;
    for (size_t c = 0; c < channels; ++c) pixel[c] = sample[c] * cover.first_share;
    // When a single source pixel is covered, `first_share` is already the full width, and adding
    // `last_share` would count it twice.
    if (cover.last > cover.first) {
      for (int x = cover.first + 1; x < cover.last; ++x) {
        sample += channels;
        for (size_t c = 0; c < channels; ++c) pixel[c] += sample[c];
      }
      sample = sums + static_cast<size_t>(cover.last) * channels;
      for (size_t c = 0; c < channels; ++c) pixel[c] += sample[c] * cover.last_share;
    }
    if (channels == 3) {
      for (size_t c = 0; c < 3; ++c) out[c] = byte(pixel[c] * to_mean);
      out[3] = 255;
    } else {
      // Colour is divided by the summed opacity, opacity by the area. An opaque white pixel and a
      // fully transparent one in equal parts give white at opacity 128, not grey. With no opacity
      // at all the colour becomes 0, avoiding a division by zero.
      const float to_colour = pixel[3] > 0 ? 1.0f / pixel[3] : 0.0f;
      for (size_t c = 0; c < 3; ++c) out[c] = byte(pixel[c] * to_colour);
      out[3] = byte(pixel[3] * to_mean);
    }
    out += 4;
  }
}

}  // namespace mkpic
