#pragma once

// Painting one row span in the fill pattern, shared by BAR and FLOODFILL. Inline because the
// flood fill paints many short spans, where a library call costs more than the stores.

#include <cstdint>
#include <cstring>

#include "platform/graphics.h"

namespace platform {

namespace span_detail {

// Spans of up to 16 bytes are written with at most two overlapping stores.
inline void set_bytes(uint8_t* out, uint8_t value, size_t length) {
  if (length >= 16) {
    std::memset(out, value, length);
    return;
  }
  const uint64_t word = 0x0101010101010101u * value;
  if (length >= 8) {
    std::memcpy(out, &word, 8);
    std::memcpy(out + length - 8, &word, 8);
  } else if (length >= 4) {
    const auto half = static_cast<uint32_t>(word);
    std::memcpy(out, &half, 4);
    std::memcpy(out + length - 4, &half, 4);
  } else if (length > 0) {
    out[0] = value;
    out[length / 2] = value;
    out[length - 1] = value;
  }
}

// Spans of fewer than 8 bytes, with at most two overlapping stores.
inline void copy_short(uint8_t* out, const uint8_t* in, size_t length) {
  if (length >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, in, 4);
    std::memcpy(&tail, in + length - 4, 4);
    std::memcpy(out, &head, 4);
    std::memcpy(out + length - 4, &tail, 4);
  } else if (length > 0) {
    out[0] = in[0];
    out[length / 2] = in[length / 2];
    out[length - 1] = in[length - 1];
  }
}

inline void copy_bytes(uint8_t* out, const uint8_t* in, size_t length) {
  if (length >= 16) {
    std::memcpy(out, in, length);
    return;
  }
  if (length >= 8) {
    uint64_t head, tail;
    std::memcpy(&head, in, 8);
    std::memcpy(&tail, in + length - 8, 8);
    std::memcpy(out, &head, 8);
    std::memcpy(out + length - 8, &tail, 8);
  } else {
    copy_short(out, in, length);
  }
}

}  // namespace span_detail

// Row y from left to right, both on the screen.
inline void Graphics::paint_span(int y, int left, int right) {
  const auto row = static_cast<size_t>(y & 7);
  const auto length = static_cast<size_t>(right - left + 1);
  uint8_t* out = &pixels_[static_cast<size_t>(y) * width_ + left];
  if (fill_row_colour_[row] >= 0) {
    span_detail::set_bytes(out, static_cast<uint8_t>(fill_row_colour_[row]), length);
  } else {
    span_detail::copy_bytes(out, &fill_rows_[row * width_ + left], length);
  }
}

}  // namespace platform
