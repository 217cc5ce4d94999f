/*
 * Turns strikes given in fine units into pixels on one reused canvas, and hands over each inked
 * sheet as the paper moves past its end. The canvas is a page plus a strip below it, so a band
 * across the perforation is drawn whole; finish_sheet then moves the strip to the top of the next
 * page. The inked flags decide which sheets count, and they are kept even when no canvas is.
 */
#include "escp/sheet_feeder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
  // Without a receiver the canvas stays empty, which strike and finish_sheet take as the sign not
  // to draw.
  if (on_sheet_) canvas_.assign(static_cast<size_t>(width_) * height_, 0);
  page_length_ = std::llround(paper.length * kDown);
  left_edge_ = std::llround(paper.left_edge * kAcross);
  top_of_form_ = std::llround(paper.top_of_form * kDown);
  line_ = top_of_form_;
}

int64_t SheetFeeder::column(int64_t across) const {
  // Rounds the place on the sheet, not the width of a dot, so neighbouring dots share an edge and
  // leave no gap. At 360 dpi a left edge of 0.25 inch puts column 0 at pixel 90.
  return (left_edge_ + across) * paper_.dpi / kAcross;
}

int64_t SheetFeeder::row(int64_t down) const {
  return (line_ + down) * paper_.dpi / kDown;
}

void SheetFeeder::strike(int64_t across, int64_t down, int64_t width, int64_t height) {
  // At least one pixel each way, so a dot finer than the resolution still shows.
  const int64_t x0 = column(across), x1 = std::max(x0 + 1, column(across + width));
  const int64_t y0 = row(down), y1 = std::max(y0 + 1, row(down + height));
  const int64_t right = std::min<int64_t>(x1, width_);
  const int64_t bottom = std::min<int64_t>(y1, height_);
  if (x0 < 0 || x0 >= right || y0 >= bottom) return;
  if (y0 < page_rows_) page_inked_ = true;
  if (bottom > page_rows_) overflow_inked_ = true;
  if (canvas_.empty()) return;
  inked_rows_ = std::max(inked_rows_, static_cast<int>(bottom));
  for (int64_t r = y0; r < bottom; ++r) {
    uint8_t* pixels = &canvas_[static_cast<size_t>(r * width_)];
    std::memset(pixels + x0, 1, static_cast<size_t>(right - x0));
  }
}

void SheetFeeder::sweep(int64_t across, int64_t width, int64_t height) {
  const int64_t x1 = std::clamp<int64_t>(column(across + width), 0, width_);
  const int64_t y1 = std::clamp<int64_t>(row(height), 0, page_rows_);
  reach_x_ = std::max(reach_x_, static_cast<int>(x1));
  reach_y_ = std::max(reach_y_, static_cast<int>(y1));
  widest_ = std::max(widest_, reach_x_);
  longest_ = std::max(longest_, reach_y_);
}

void SheetFeeder::feed(int64_t distance) {
  line_ += distance;
  while (line_ >= page_length_) {
    line_ -= page_length_;
    finish_sheet();
  }
}

void SheetFeeder::feed_back(int64_t distance) {
  line_ = std::max<int64_t>(0, line_ - distance);
}

void SheetFeeder::form_feed() {
  finish_sheet();
  line_ = top_of_form_;
}

void SheetFeeder::next_dump() {
  if (page_inked_ || overflow_inked_)
    form_feed();
  else
    line_ = top_of_form_;
}

void SheetFeeder::finish() {
  // A band that passed the last sheet's bottom edge leaves one more.
  do finish_sheet();
  while (page_inked_);
}

void SheetFeeder::finish_sheet() {
  if (page_inked_) {
    ++sheets_;
    if (on_sheet_) {
      const size_t page_pixels = static_cast<size_t>(width_) * page_rows_;
      const Sheet sheet{width_,
                        page_rows_,
                        paper_.dpi,
                        std::span<const uint8_t>(canvas_).first(page_pixels),
                        std::max(reach_x_, 1),
                        std::max(reach_y_, 1),
                        std::min(inked_rows_, page_rows_)};
      on_sheet_(sheet);
    }
  }
  if (!canvas_.empty() && inked_rows_ > 0) {
    // Only the rows a dot reached are touched: what passed the edge moves up, the rest clears.
    const size_t row_bytes = static_cast<size_t>(width_);
    // With 3960 page rows and ink down to row 4000, 40 rows move up and rows 40 to 3999 are
    // cleared.
    const int carried = overflow_inked_ ? inked_rows_ - page_rows_ : 0;
    if (carried > 0) {
      std::memmove(canvas_.data(), &canvas_[page_rows_ * row_bytes], carried * row_bytes);
    }
    const int cleared = std::max(carried, 0);
    std::memset(&canvas_[cleared * row_bytes], 0, (inked_rows_ - cleared) * row_bytes);
    inked_rows_ = cleared;
  }
  // Carried ink makes the new page an inked one, which is what finish loops on; clearing the
  // overflow flag ends that loop.
  page_inked_ = overflow_inked_;
  overflow_inked_ = false;
  reach_x_ = page_inked_ ? reach_x_ : 0;
  reach_y_ = 0;
}

}  // namespace escp
