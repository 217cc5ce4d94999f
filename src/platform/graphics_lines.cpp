#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/graphics.h"

namespace platform {

namespace {

struct Pen {
  uint8_t* pixels;
  int width;
  int height;
  uint8_t colour;

  void row(int y, int x1, int x2) const {
    const int left = std::max(std::min(x1, x2), 0);
    const int right = std::min(std::max(x1, x2), width - 1);
    if (y < 0 || y >= height || left > right) return;
    std::memset(pixels + static_cast<size_t>(y) * width + left, colour,
                static_cast<size_t>(right - left + 1));
  }

  void column(int x, int y1, int y2) const {
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), height - 1);
    if (x < 0 || x >= width) return;
    for (int y = top; y <= bottom; ++y) pixels[static_cast<size_t>(y) * width + x] = colour;
  }
};

// A line that is neither horizontal nor vertical, stepped along its longer axis `major` with
// the other coordinate rounded to the nearest pixel of the true line (halves away from the
// start). The first step on the screen is worked out directly, so a line reaching far off
// the screen costs no more than one across it. `plot(major, minor)` gets every step on the
// screen's major range; it checks the minor coordinate itself.
template <typename Plot>
void walk_line(int64_t major1, int64_t minor1, int64_t major2, int64_t minor2, int64_t major_size,
               Plot plot) {
  if (major2 < major1) {
    std::swap(major1, major2);
    std::swap(minor1, minor2);
  }
  const auto run = static_cast<uint64_t>(major2 - major1);
  const int64_t minor_step = minor2 >= minor1 ? 1 : -1;
  const auto rise = static_cast<uint64_t>(minor2 >= minor1 ? minor2 - minor1 : minor1 - minor2);
  const int64_t first = std::max<int64_t>(0, -major1);
  const int64_t last = std::min<int64_t>(static_cast<int64_t>(run), major_size - 1 - major1);
  if (first > last) return;

  // Minor offset of step i: floor((2 * i * rise + run) / (2 * run)), kept as quotient and
  // remainder; i * rise < 2^64 for any int coordinates.
  const uint64_t product = static_cast<uint64_t>(first) * rise;
  const uint64_t twice_run = 2 * run;
  const uint64_t part = 2 * (product % run) + run;
  uint64_t offset = product / run + part / twice_run;
  uint64_t remainder = part % twice_run;
  for (int64_t i = first; i <= last; ++i) {
    plot(major1 + i, minor1 + minor_step * static_cast<int64_t>(offset));
    remainder += 2 * rise;
    if (remainder >= twice_run) {
      remainder -= twice_run;
      ++offset;
    }
  }
}

}  // namespace

void Graphics::LINE(int x1, int y1, int x2, int y2) {
  const Pen pen{pixels_.data(), width_, height_, static_cast<uint8_t>(colour_)};
  changed();
  if (y1 == y2) {
    pen.row(y1, x1, x2);
    return;
  }
  if (x1 == x2) {
    pen.column(x1, y1, y2);
    return;
  }
  const int64_t dx = std::abs(int64_t{x2} - x1);
  const int64_t dy = std::abs(int64_t{y2} - y1);
  const int width = width_;
  const int height = height_;
  uint8_t* pixels = pixels_.data();
  const auto colour = static_cast<uint8_t>(colour_);
  if (dx >= dy) {
    walk_line(x1, y1, x2, y2, width, [&](int64_t x, int64_t y) {
      if (y >= 0 && y < height) pixels[y * width + x] = colour;
    });
  } else {
    walk_line(y1, x1, y2, x2, height, [&](int64_t y, int64_t x) {
      if (x >= 0 && x < width) pixels[y * width + x] = colour;
    });
  }
}

void Graphics::RECTANGLE(int x1, int y1, int x2, int y2) {
  const Pen pen{pixels_.data(), width_, height_, static_cast<uint8_t>(colour_)};
  pen.row(y1, x1, x2);
  pen.row(y2, x1, x2);
  pen.column(x1, y1, y2);
  pen.column(x2, y1, y2);
  changed();
}

}  // namespace platform
