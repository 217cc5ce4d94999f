/*
 * Draws strings by enlarging each set bit of an 8 x 8 glyph to a square of text_size_ pixels. Both
 * output calls go through draw_text, which clips every square to the screen; only OUTTEXT then
 * moves the current position, by TEXTWIDTH.
 */
#include <algorithm>
#include <limits>

#include "platform/font/font_glyphs.h"
#include "platform/graphics.h"

namespace platform {

void Graphics::OUTTEXT(std::string_view bytes) {
  draw_text(cp_x_, cp_y_, bytes);
  cp_x_ = static_cast<int>(std::clamp<int64_t>(int64_t{cp_x_} + TEXTWIDTH(bytes),
                                               std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

void Graphics::OUTTEXTXY(int x, int y, std::string_view bytes) {
  draw_text(x, y, bytes);
}

int Graphics::TEXTWIDTH(std::string_view bytes) const {
  // Every byte is one cell wide: 5 bytes at size 2 give 8 * 2 * 5 = 80.
  const int64_t width = int64_t{8} * text_size_ * static_cast<int64_t>(bytes.size());
  return static_cast<int>(std::min<int64_t>(width, std::numeric_limits<int>::max()));
}

int Graphics::TEXTHEIGHT(std::string_view) const {
  return 8 * text_size_;
}

void Graphics::draw_text(int x, int y, std::string_view bytes) {
  if (bytes.empty()) return;
  // Told before any clipping, so the observer also gets text that lies wholly off the screen.
  if (text_observer_ != nullptr) text_observer_->text_drawn(x, y, text_size_, colour_, bytes);
  const int64_t scale = text_size_;
  const int64_t cell = 8 * scale;
  const auto colour = static_cast<uint8_t>(colour_);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int64_t left = x + static_cast<int64_t>(i) * cell;
    // Cells only move right, so the first one past the right edge ends the string; one left of the
    // screen is merely skipped.
    if (left >= width_) break;
    if (left + cell <= 0) continue;
    // Where char is signed, codes from 0x80 up would be negative without the cast and index
    // outside the table.
    const Glyph& glyph = kFontGlyphs[static_cast<unsigned char>(bytes[i])];
    for (int64_t row = 0; row < 8; ++row) {
      const int64_t top = y + row * scale;
      const int64_t first_line = std::max<int64_t>(top, 0);
      const int64_t end_line = std::min<int64_t>(top + scale, height_);
      if (first_line >= end_line || glyph[static_cast<size_t>(row)] == 0) continue;
      for (int64_t column = 0; column < 8; ++column) {
        if (((glyph[static_cast<size_t>(row)] >> (7 - column)) & 1) == 0) continue;
        // At size 2 with left -3, column 1 spans -1 to 1 and is cut to the single pixel 0.
        const int64_t first_x = std::max<int64_t>(left + column * scale, 0);
        const int64_t end_x = std::min<int64_t>(left + (column + 1) * scale, width_);
        for (int64_t line = first_line; line < end_line; ++line) {
          uint8_t* out = &pixels_[static_cast<size_t>(line * width_)];
          for (int64_t px = first_x; px < end_x; ++px) out[px] = colour;
        }
      }
    }
  }
  changed();
}

}  // namespace platform
