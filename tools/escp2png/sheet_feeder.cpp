/*
 * Turns dots struck on continuous paper into separate sheets of one byte a pixel. strike inks the
 * canvas relative to line_, the print line's distance from the top of the current sheet; feed and
 * form_feed move that line and call finish_sheet when a sheet is done. The canvas reaches an inch
 * below the sheet, and ink there becomes the top of the next one. finish must come last, as it
 * hands over what is still on the canvas.
 */
#include "escp2png/sheet_feeder.h"

#include <algorithm>
#include <cmath>

namespace escp {
namespace {

// Dots a band puts below the perforation are carried over to the next sheet.
constexpr int kOverflowInches = 1;

}  // namespace

SheetFeeder::SheetFeeder(const Paper& paper, const std::function<void(const Sheet&)>& on_sheet)
    : paper_(paper), on_sheet_(on_sheet) {
  page_rows_ = static_cast<int>(std::lround(paper.length * paper.dpi));
  width_ = static_cast<int>(std::lround(paper.width * paper.dpi));
  height_ = page_rows_ + kOverflowInches * paper.dpi;
  // Letter at 360 dpi takes 3060 columns by 3960 + 360 rows.
  if (on_sheet_) canvas_.assign(static_cast<size_t>(width_) * height_, 0);
  // Must be above zero, or the loop in feed would never end.
  page_length_ = std::llround(paper.length * kDown);
  left_edge_ = std::llround(paper.left_edge * kAcross);
  top_of_form_ = std::llround(paper.top_of_form * kDown);
  line_ = top_of_form_;
}

void SheetFeeder::strike(int64_t across, int64_t down, int64_t width, int64_t height) {
  if (canvas_.empty()) return;
  const int dpi = paper_.dpi;
  const auto column = [&](int64_t at) { return (left_edge_ + at) * dpi / kAcross; };
  const auto row = [&](int64_t at) { return (line_ + at) * dpi / kDown; };
  // Both edges are converted from their paper positions, so dots that touch on paper also touch in
  // pixels. A dot thinner than a pixel still gets one.
  const int64_t x0 = column(across), x1 = std::max(x0 + 1, column(across + width));
  const int64_t y0 = row(down), y1 = std::max(y0 + 1, row(down + height));
  const int64_t right = std::min<int64_t>(x1, width_);
  const int64_t bottom = std::min<int64_t>(y1, height_);
  if (x0 < 0 || x0 >= right || y0 >= bottom) return;
  for (int64_t r = y0; r < bottom; ++r) {
    uint8_t* pixels = &canvas_[static_cast<size_t>(r * width_)];
    std::fill(pixels + x0, pixels + right, uint8_t{1});
  }
  if (y0 < page_rows_) page_inked_ = true;
  if (bottom > page_rows_) overflow_inked_ = true;
}

void SheetFeeder::feed(int64_t distance) {
  line_ += distance;
  while (line_ >= page_length_) {
    line_ -= page_length_;
    finish_sheet();
  }
}

void SheetFeeder::feed_back(int64_t distance) {
  // Stops at the top edge, since sheets before this one have left the canvas.
  line_ = std::max<int64_t>(0, line_ - distance);
}

void SheetFeeder::form_feed() {
  finish_sheet();
  line_ = top_of_form_;
}

void SheetFeeder::finish() {
  // A band that passed the last sheet's bottom edge leaves one more.
  do finish_sheet();
  while (page_inked_);
}

void SheetFeeder::finish_sheet() {
  if (page_inked_) {
    const size_t page_pixels = static_cast<size_t>(width_) * page_rows_;
    Sheet sheet{width_, page_rows_, paper_.dpi, {}};
    if (blank_sheets_ > 0) {
      const std::vector<uint8_t> blank(page_pixels, 0);
      sheet.ink = blank;
      for (; blank_sheets_ > 0; --blank_sheets_) deliver(sheet);
    }
    // The ink is a view of the canvas, which is shifted below, so the receiver must use or copy it
    // before returning.
    sheet.ink = std::span<const uint8_t>(canvas_).first(page_pixels);
    deliver(sheet);
  } else {
    ++blank_sheets_;
  }
  if (page_inked_ || overflow_inked_) {
    const auto carried = canvas_.begin() + static_cast<std::ptrdiff_t>(width_) * page_rows_;
    // The rows below the edge move to the top and the rest is cleared. A forward copy is right
    // even for overlapping rows, because the target lies before the source.
    const auto carried_end = std::copy(carried, canvas_.end(), canvas_.begin());
    std::fill(carried_end, canvas_.end(), uint8_t{0});
  }
  page_inked_ = overflow_inked_;
  overflow_inked_ = false;
}

void SheetFeeder::deliver(const Sheet& sheet) {
  on_sheet_(sheet);
  ++sheets_;
}

}  // namespace escp
