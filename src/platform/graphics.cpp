#include "platform/graphics.h"

#include <algorithm>
#include <cstring>

#include "platform/fill_patterns.h"
#include "platform/paint_span.h"

namespace platform {

namespace {

// The old library's result codes for a failed INITGRAPH.
constexpr int kNotDetected = -2;
constexpr int kInvalidMode = -10;

constexpr int16_t kVgaMode = 2;
constexpr int16_t kCgaMode = 0;

}  // namespace

Graphics::Graphics(Adapter adapter, Host& host)
    : adapter_(adapter),
      host_(host),
      width_(adapter == Adapter::vga ? 640 : 320),
      height_(adapter == Adapter::vga ? 480 : 200),
      colours_(adapter == Adapter::vga ? 16 : 4),
      colour_(colours_ - 1),
      fill_{SOLIDFILL, colours_ - 1},
      pixels_(static_cast<size_t>(width_) * height_, 0),
      fill_rows_(static_cast<size_t>(width_) * 8, 0),
      visited_(width_, height_) {
  expand_fill_pattern();
}

void Graphics::DETECTGRAPH(int16_t& driver, int16_t& mode) const {
  if (adapter_ == Adapter::vga) {
    driver = kVgaDriver;
    mode = kVgaMode;
  } else {
    // The detected mode is the adapter's two-colour high resolution, which is not emulated;
    // the program asks for the four-colour mode 0 instead.
    driver = kCgaDriver;
    mode = 4;
  }
}

void Graphics::INITGRAPH(int16_t driver, int16_t mode, std::string_view) {
  const bool vga = adapter_ == Adapter::vga;
  if (driver != (vga ? kVgaDriver : kCgaDriver)) {
    result_ = kNotDetected;
    return;
  }
  if (mode != (vga ? kVgaMode : kCgaMode)) {
    result_ = kInvalidMode;
    return;
  }
  if (!open_ && !host_.open_screen(width_, height_)) {
    result_ = kNotDetected;
    return;
  }
  open_ = true;
  colour_ = GETMAXCOLOR();
  fill_ = {SOLIDFILL, GETMAXCOLOR()};
  expand_fill_pattern();
  text_size_ = 1;
  CLEARDEVICE();
  result_ = 0;
}

int Graphics::GRAPHRESULT() {
  const int result = result_;
  result_ = 0;
  return result;
}

void Graphics::CLOSEGRAPH() {
  if (!open_) return;
  host_.close_screen();
  open_ = false;
}

void Graphics::RESTORECRTMODE() {
  CLOSEGRAPH();
}

void Graphics::CLEARDEVICE() {
  std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
  cp_x_ = 0;
  cp_y_ = 0;
  changed();
}

// Colour numbers are cut to the adapter's planes, as the hardware does, so the framebuffer
// only ever holds numbers the palette has.
void Graphics::SETCOLOR(int colour) {
  colour_ = colour & GETMAXCOLOR();
}

void Graphics::SETLINESTYLE(int, unsigned, int) {}

void Graphics::SETFILLSTYLE(int pattern, int colour) {
  if (pattern < EMPTYFILL || pattern > kLastPattern) return;
  fill_ = {pattern, colour & GETMAXCOLOR()};
  expand_fill_pattern();
}

void Graphics::SETTEXTSTYLE(int, int, int size) {
  text_size_ = std::clamp(size, 1, 10);
}

void Graphics::MOVETO(int x, int y) {
  cp_x_ = x;
  cp_y_ = y;
}

void Graphics::expand_fill_pattern() {
  const FillMask& mask = kFillMasks[static_cast<size_t>(fill_.pattern)];
  const auto colour = static_cast<uint8_t>(fill_.colour);
  for (size_t row = 0; row < 8; ++row) {
    if (mask[row] == 0 || colour == 0) {
      fill_row_colour_[row] = 0;
      continue;
    }
    if (mask[row] == 0xFF) {
      fill_row_colour_[row] = colour;
      continue;
    }
    // Only a row that mixes colours is drawn out: the others are painted by memset, and
    // every fill of the replay sets its style again.
    fill_row_colour_[row] = -1;
    // The pattern row is one 8-pixel tile; the screen width is a whole number of tiles.
    std::array<uint8_t, 8> tile{};
    for (size_t column = 0; column < 8; ++column) {
      tile[column] = ((mask[row] >> (7 - column)) & 1) ? colour : uint8_t{0};
    }
    uint8_t* line = &fill_rows_[row * static_cast<size_t>(width_)];
    // Drawn out eight tiles at a time.
    std::array<uint8_t, 64> block;
    for (size_t at = 0; at < block.size(); at += tile.size()) {
      std::memcpy(&block[at], tile.data(), tile.size());
    }
    const auto width = static_cast<size_t>(width_);
    size_t x = 0;
    for (; width - x >= block.size(); x += block.size()) {
      std::memcpy(line + x, block.data(), block.size());
    }
    for (; x < width; x += tile.size()) std::memcpy(line + x, tile.data(), tile.size());
  }
}

int Graphics::GETPIXEL(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Graphics::PUTPIXEL(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = static_cast<uint8_t>(colour & GETMAXCOLOR());
  changed();
}

void Graphics::BAR(int x1, int y1, int x2, int y2) {
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), width_ - 1);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), height_ - 1);
  if (left > right || top > bottom) return;
  for (int y = top; y <= bottom; ++y) paint_span(y, left, right);
  changed();
}

std::span<const Rgb> Graphics::palette() const {
  if (adapter_ == Adapter::vga) return formats::kVgaPalette;
  return formats::kCgaPalette;
}

Screen Graphics::screen() const {
  Screen screen;
  screen.width = width_;
  screen.height = height_;
  screen.pixels = pixels_;
  screen.palette = palette();
  screen.generation = generation_;
  return screen;
}

}  // namespace platform
