#include "mkpic/trace.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mkpic {
namespace {

// Below this a pixel is paper however faint the lines are: the grain of a scan.
constexpr double kFaintest = 0.1;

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

// The picture laid on white paper: what a printed page looks like.
std::array<double, 3> on_paper(const uint8_t* px) {
  const double alpha = px[3] / 255.0;
  return {alpha * px[0] + (1 - alpha) * 255, alpha * px[1] + (1 - alpha) * 255,
          alpha * px[2] + (1 - alpha) * 255};
}

// Measures ink in one tone of the picture, 0 to 1.
class InkMeter {
 public:
  InkMeter(const tools::RgbaImage& picture, Ink ink) : ink_(ink) {
    if (ink_ == Ink::automatic) ink_ = choose(picture);
    if (ink_ == Ink::dark) find_paper(picture);
  }

  Ink ink() const { return ink_; }

  double operator()(const uint8_t* px) const {
    switch (ink_) {
      case Ink::dark: {
        // The channel the line darkens most: a red or a yellow line is as much line as a
        // black one.
        const auto v = on_paper(px);
        double most = 0;
        for (int c = 0; c < 3; ++c) most = std::max(most, paper_[c] - v[c]);
        return std::clamp(most / paper_tone_, 0.0, 1.0);
      }
      case Ink::light:
        return px[3] / 255.0 * luminance(px);
      default:
        return px[3] / 255.0;
    }
  }

 private:
  static Ink choose(const tools::RgbaImage& picture) {
    const size_t count = static_cast<size_t>(picture.width) * picture.height;
    double light = 0;
    for (size_t p = 0; p < count; ++p) {
      const uint8_t* px = &picture.rgba[p * 4];
      const double alpha = px[3] / 255.0;
      light += alpha * luminance(px) + (1 - alpha);
    }
    return light * 2 >= static_cast<double>(count) ? Ink::dark : Ink::light;
  }

  // The paper is the tone three quarters of the picture are at least as dark as, in each
  // channel: most of a colouring page is paper, so its grain and tint do not count as ink,
  // and even a page half lines finds it.
  void find_paper(const tools::RgbaImage& picture) {
    std::array<std::array<size_t, 256>, 3> histogram{};
    const size_t count = static_cast<size_t>(picture.width) * picture.height;
    for (size_t p = 0; p < count; ++p) {
      const auto v = on_paper(&picture.rgba[p * 4]);
      for (int c = 0; c < 3; ++c) ++histogram[c][static_cast<size_t>(v[c] + 0.5)];
    }
    for (int c = 0; c < 3; ++c) {
      size_t seen = 0;
      int level = 0;
      while (level < 255 && (seen += histogram[c][level]) * 4 < count * 3) ++level;
      paper_[c] = level;
    }
    paper_tone_ = std::max({paper_[0], paper_[1], paper_[2], 1.0});
  }

  Ink ink_;
  std::array<double, 3> paper_{255, 255, 255};
  double paper_tone_ = 255;
};

// The tone of the lines: what the darker half of the inked pixels reach. Faint grey lines
// are measured against it, so they count as fully as black ones.
double line_tone(const tools::RgbaImage& picture, const InkMeter& meter) {
  std::array<size_t, 256> histogram{};
  const size_t count = static_cast<size_t>(picture.width) * picture.height;
  size_t inked = 0;
  for (size_t p = 0; p < count; ++p) {
    const double ink = meter(&picture.rgba[p * 4]);
    if (ink < kFaintest) continue;
    ++histogram[static_cast<size_t>(ink * 255 + 0.5)];
    ++inked;
  }
  if (inked == 0) return 1;
  size_t seen = 0;
  int level = 255;
  while (level > 0 && (seen += histogram[level]) * 2 < inked) --level;
  return std::max(level / 255.0, 2 * kFaintest);
}

Placement place(const tools::RgbaImage& picture) {
  const int longest = std::max(picture.width, picture.height);
  Placement placed;
  placed.across = std::clamp(
      static_cast<int>(std::lround(static_cast<double>(picture.width) * kSide / longest)), 1,
      kSide);
  placed.down = std::clamp(
      static_cast<int>(std::lround(static_cast<double>(picture.height) * kSide / longest)), 1,
      kSide);
  placed.left = (kSide - placed.across) / 2;
  placed.top = (kSide - placed.down) / 2;
  return placed;
}

}  // namespace

TraceResult trace(const tools::RgbaImage& picture, Ink ink, double threshold, bool thin_lines) {
  TraceResult result;
  if (!thin_lines) result.crossed.line.clear();
  const InkMeter meter(picture, ink);
  result.ink = meter.ink();
  const double tone = line_tone(picture, meter);
  const Placement placed = place(picture);
  result.placed = placed;

  const auto columns = shares(picture.width, placed.across);
  const auto rows = shares(picture.height, placed.down);
  const double cell_width = static_cast<double>(picture.width) / placed.across;
  const double cell_height = static_cast<double>(picture.height) / placed.down;
  const double cell_area = cell_width * cell_height;
  // A line half a pixel wide across the cell; never more than the threshold itself, so a
  // picture of a pixel a cell or less is traced by the threshold alone.
  const double crossed =
      std::min(threshold, 0.5 / std::max(1.0, std::min(cell_width, cell_height)));

  // Columns first, then rows: the work grows with the pixels, not pixels times cells.
  // Each cell sums the ink and, apart, the pixels at least half as dark as the lines.
  const size_t across = static_cast<size_t>(placed.across);
  std::vector<double> ink_by_column(static_cast<size_t>(picture.height) * across, 0.0);
  std::vector<double> dark_by_column(ink_by_column.size(), 0.0);
  std::vector<double> ink_of_column(static_cast<size_t>(picture.width));
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* source_row = &picture.rgba[static_cast<size_t>(y) * picture.width * 4];
    for (int x = 0; x < picture.width; ++x)
      ink_of_column[x] = std::min(1.0, meter(source_row + static_cast<size_t>(x) * 4) / tone);
    double* ink_row = &ink_by_column[static_cast<size_t>(y) * across];
    double* dark_row = &dark_by_column[static_cast<size_t>(y) * across];
    for (size_t j = 0; j < across; ++j) {
      double ink_sum = 0;
      double dark_sum = 0;
      for (const Share& s : columns[j]) {
        const double ink_here = ink_of_column[s.source];
        ink_sum += ink_here * s.weight;
        dark_sum += ink_here >= 0.5 ? s.weight : 0;
      }
      ink_row[j] = ink_sum;
      dark_row[j] = dark_sum;
    }
  }
  for (int k = 0; k < placed.down; ++k) {
    for (size_t j = 0; j < across; ++j) {
      double ink_sum = 0;
      double dark_sum = 0;
      for (const Share& s : rows[k]) {
        ink_sum += ink_by_column[static_cast<size_t>(s.source) * across + j] * s.weight;
        dark_sum += dark_by_column[static_cast<size_t>(s.source) * across + j] * s.weight;
      }
      const size_t cell = static_cast<size_t>((placed.top + k) * kSide + placed.left) + j;
      result.cells.line[cell] = ink_sum / cell_area >= threshold - 1e-9 ? 1 : 0;
      if (thin_lines) {
        result.crossed.line[cell] =
            result.cells.line[cell] != 0 || dark_sum / cell_area >= crossed - 1e-9 ? 1 : 0;
      }
    }
  }
  return result;
}

}  // namespace mkpic
