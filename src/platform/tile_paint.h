#pragma once

// Painting a stretch of a screen row with a fill row's 8-pixel tile, for the flood fill's
// row loops: a word at a time, or 32 pixels at a time where the processor has AVX2.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/paint_span.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace platform::tile_paint {

// One fill row's tile as it lies at both ends of a stretch: `head` from its first column on,
// `tail` from 8 columns before its end (and so from 32 and 64 before it too).
struct Tile {
  uint64_t head, tail;
};

// Paints every pixel from `left` to `right`.
inline void words(uint8_t* row, Tile tile, int left, int right) {
  const int end = right + 1;
  if (end - left < 8) {
    // Not a loop the compiler would make a library call of: a comb's teeth are this narrow.
    uint8_t bytes[8];
    std::memcpy(bytes, &tile.head, 8);
    span_detail::copy_short(row + left, bytes, static_cast<size_t>(end - left));
    return;
  }
  for (int i = left; end - i > 8; i += 8) std::memcpy(row + i, &tile.head, 8);
  std::memcpy(row + end - 8, &tile.tail, 8);
}

#if defined(__x86_64__) && defined(__GNUC__)

[[gnu::target("avx2")]] inline void avx2(uint8_t* row, Tile tile, int left, int right) {
  if (right + 1 - left < 32) {
    words(row, tile, left, right);
    return;
  }
  // Every 32 columns the tile lies the same way.
  const __m256i head = _mm256_set1_epi64x(static_cast<long long>(tile.head));
  uint8_t* at = row + left;
  uint8_t* const last = row + right + 1 - 32;
  for (; last - at >= 96; at += 128) {
    for (ptrdiff_t stretch = 0; stretch < 128; stretch += 32) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + stretch), head);
    }
  }
  for (; at < last; at += 32) _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), head);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(last),
                      _mm256_set1_epi64x(static_cast<long long>(tile.tail)));
}

#endif

}  // namespace platform::tile_paint
