#include "mkpic/trace.h"

#include <algorithm>
#include <cmath>

namespace mkpic {
namespace {

// How much of each source pixel falls into one target cell along an axis.
struct Share {
  int source;
  double weight;
};

// For each of `target` cells, the sources covering it when `source` pixels are stretched
// over them; weights are in source pixels.
std::vector<std::vector<Share>> shares(int source, int target) {
  std::vector<std::vector<Share>> result(static_cast<size_t>(target));
  const double step = static_cast<double>(source) / target;
  for (int j = 0; j < target; ++j) {
    const double begin = j * step;
    const double end = (j + 1) * step;
    for (int i = static_cast<int>(begin); i < source && i < end; ++i) {
      const double weight = std::min<double>(i + 1, end) - std::max<double>(i, begin);
      if (weight > 1e-12) result[static_cast<size_t>(j)].push_back({i, weight});
    }
  }
  return result;
}

double luminance(const uint8_t* px) {
  return (0.299 * px[0] + 0.587 * px[1] + 0.114 * px[2]) / 255.0;
}

Ink choose_ink(const tools::RgbaImage& picture) {
  const size_t count = static_cast<size_t>(picture.width) * picture.height;
  double transparent = 0;
  double light = 0;
  for (size_t p = 0; p < count; ++p) {
    const uint8_t* px = &picture.rgba[p * 4];
    const double alpha = px[3] / 255.0;
    transparent += 1 - alpha;
    light += alpha * luminance(px) + (1 - alpha);
  }
  if (transparent * 2 >= static_cast<double>(count)) return Ink::painted;
  return light * 2 >= static_cast<double>(count) ? Ink::dark : Ink::light;
}

// How much of the pixel is line work, 0 to 1.
double ink_of(const uint8_t* px, Ink ink) {
  const double alpha = px[3] / 255.0;
  switch (ink) {
    case Ink::dark:
      return alpha * (1 - luminance(px));
    case Ink::light:
      return alpha * luminance(px);
    default:
      return alpha;
  }
}

}  // namespace

TraceResult trace(const tools::RgbaImage& picture, Ink ink, double threshold) {
  TraceResult result;
  result.ink = ink == Ink::automatic ? choose_ink(picture) : ink;

  const int longest = std::max(picture.width, picture.height);
  const int across = std::clamp(
      static_cast<int>(std::lround(static_cast<double>(picture.width) * kSide / longest)), 1,
      kSide);
  const int down = std::clamp(
      static_cast<int>(std::lround(static_cast<double>(picture.height) * kSide / longest)), 1,
      kSide);
  const int left = (kSide - across) / 2;
  const int top = (kSide - down) / 2;
  const auto columns = shares(picture.width, across);
  const auto rows = shares(picture.height, down);
  const double cell_area =
      (static_cast<double>(picture.width) / across) * (static_cast<double>(picture.height) / down);

  // Columns first, then rows: the work grows with the pixels, not pixels times cells.
  std::vector<double> by_column(static_cast<size_t>(picture.height) * across, 0.0);
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* source_row = &picture.rgba[static_cast<size_t>(y) * picture.width * 4];
    double* target_row = &by_column[static_cast<size_t>(y) * across];
    for (int j = 0; j < across; ++j) {
      double sum = 0;
      for (const Share& s : columns[j]) {
        sum += ink_of(source_row + static_cast<size_t>(s.source) * 4, result.ink) * s.weight;
      }
      target_row[j] = sum;
    }
  }
  for (int k = 0; k < down; ++k) {
    for (int j = 0; j < across; ++j) {
      double sum = 0;
      for (const Share& s : rows[k])
        sum += by_column[static_cast<size_t>(s.source) * across + j] * s.weight;
      const bool is_line = sum / cell_area >= threshold - 1e-9;
      result.cells.line[static_cast<size_t>((top + k) * kSide + left + j)] = is_line ? 1 : 0;
    }
  }
  return result;
}

}  // namespace mkpic
