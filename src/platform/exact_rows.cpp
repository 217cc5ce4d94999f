#include "platform/exact_rows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "platform/row_search.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace platform::exact_rows {

namespace {

using namespace row_search;

// Eight pixels at a time: narrow runs, and processors without wider registers.
struct Words {
  // No border pixel from `left` to `right`.
  static bool clear(const uint8_t* row, int left, int right, uint64_t stops) {
    const int end = right + 1;
    int i = left;
    if (end - i < 8) {
      for (; i < end; ++i) {
        if (row[i] == static_cast<uint8_t>(stops)) return false;
      }
      return true;
    }
    for (; end - i > 8; i += 8) {
      if (zero_bytes(load_word(row + i) ^ stops) != 0) return false;
    }
    // The last word may overlap the one before; it only reads.
    return zero_bytes(load_word(row + end - 8) ^ stops) == 0;
  }

  static void paint(uint8_t* row, uint64_t tile, int left, int right) {
    const int end = right + 1;
    int i = left;
    if (end - i < 8) {
      uint8_t bytes[8];
      std::memcpy(bytes, &tile, 8);
      for (; i < end; ++i) row[i] = bytes[i & 7];
      return;
    }
    const uint64_t word = tile_from(tile, left);  // the same on every 8 columns
    for (; end - i > 8; i += 8) std::memcpy(row + i, &word, 8);
    const uint64_t last = tile_from(tile, end - 8);
    std::memcpy(row + end - 8, &last, 8);
  }
};

// A comb's tooth (a run of at most 6 pixels, not at the screen's edge) is settled by one
// word from the pixel before it: a border pixel at each end of the window and none between.
struct Tooth {
  uint64_t window, ends;
  bool fits(int left, int right, int width) const {
    return std::endian::native == std::endian::little && right - left <= 5 && left >= 1 &&
           left + 7 <= width;
  }
  static Tooth of(int left, int right) {
    const int span = right - left;
    return {~uint64_t{0} >> (8 * (5 - std::min(span, 5))),
            uint64_t{0x80} | (uint64_t{0x80} << (8 * (std::min(span, 5) + 2)))};
  }
  bool holds(const uint8_t* row, int left, uint64_t stops) const {
    return (zero_bytes(load_word(row + left - 1) ^ stops) & window) == ends;
  }
};

// The loop both forms share; it is built into each form so that the form's searches and
// stores are inlined.
template <class Span>
[[gnu::always_inline]] inline int follow_rows(const Rows& rows, int from, int left, int right,
                                              int dir) {
  // Kept in locals: every store through a pixel pointer could otherwise change them.
  uint8_t* const pixels = rows.pixels;
  uint64_t* const visited = rows.visited;
  const int width = rows.width;
  const int height = rows.height;
  const uint8_t stop = rows.stop;
  std::array<uint64_t, 8> tiles;
  std::copy_n(rows.tiles, 8, tiles.begin());
  const uint64_t stops = kEveryByte * stop;
  const ptrdiff_t step = static_cast<ptrdiff_t>(width) * dir;
  const ptrdiff_t marks_step = static_cast<ptrdiff_t>(rows.marks_stride) * dir;
  const Tooth tooth = Tooth::of(left, right);
  const bool narrow = tooth.fits(left, right, width);
  const bool open_left = left == 0;
  const bool open_right = right == width - 1;
  const int mark_word = left >> 6;
  const uint64_t mark_bit = uint64_t{1} << (left & 63);
  int y = from;
  uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * width;
  uint64_t* marks = visited + static_cast<ptrdiff_t>(y) * rows.marks_stride;
  for (; y >= 0 && y < height; y += dir, row += step, marks += marks_step) {
    // A narrow run followed down the screen meets a new cache line on every row, and where
    // the next row starts is only known from this one.
    if (narrow) {
      if (const int soon = y + 8 * dir; soon >= 0 && soon < height) {
        __builtin_prefetch(row + 8 * step + left);
        __builtin_prefetch(marks + 8 * marks_step + mark_word);
      }
      if (!tooth.holds(row, left, stops)) break;
    } else {
      if (!open_left && row[left - 1] != stop) break;
      if (!open_right && row[right + 1] != stop) break;
      if (!Span::clear(row, left, right, stops)) break;
    }
    // A run is painted whole, so a visited run shows at its left end.
    if ((marks[mark_word] & mark_bit) != 0) break;
    Span::paint(row, tiles[static_cast<size_t>(y & 7)], left, right);
    mark_visited(marks, left, right);
  }
  return y;
}

int follow_words(const Rows& rows, int from, int left, int right, int dir) {
  return follow_rows<Words>(rows, from, left, right, dir);
}

#if defined(__x86_64__) && defined(__GNUC__)

// 32 pixels at a time; runs narrower than that go a word at a time.
struct Avx2 {
  [[gnu::target("avx2")]] static __m256i found(const uint8_t* row, int at, __m256i stops) {
    return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + at)), stops);
  }
  [[gnu::target("avx2")]] static void store(uint8_t* row, int at, __m256i value) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + at), value);
  }

  [[gnu::target("avx2")]] static bool clear(const uint8_t* row, int left, int right,
                                            uint64_t stops_word) {
    const int end = right + 1;
    if (end - left < 32) return Words::clear(row, left, right, stops_word);
    const __m256i stops = _mm256_set1_epi8(static_cast<char>(stops_word));
    int i = left;
    // Long runs go four stretches at a time, with one test for a border pixel in any.
    for (; end - i >= 128; i += 128) {
      const __m256i any =
          _mm256_or_si256(_mm256_or_si256(found(row, i, stops), found(row, i + 32, stops)),
                          _mm256_or_si256(found(row, i + 64, stops), found(row, i + 96, stops)));
      if (!_mm256_testz_si256(any, any)) return false;
    }
    for (; end - i > 32; i += 32) {
      const __m256i any = found(row, i, stops);
      if (!_mm256_testz_si256(any, any)) return false;
    }
    const __m256i any = found(row, end - 32, stops);  // may overlap the stretch before
    return _mm256_testz_si256(any, any) != 0;
  }

  [[gnu::target("avx2")]] static void paint(uint8_t* row, uint64_t tile, int left, int right) {
    const int end = right + 1;
    if (end - left < 32) {
      Words::paint(row, tile, left, right);
      return;
    }
    // Every 32 columns the tile lies the same way.
    const __m256i paint = _mm256_set1_epi64x(static_cast<long long>(tile_from(tile, left)));
    int i = left;
    for (; end - i >= 128; i += 128) {
      store(row, i, paint);
      store(row, i + 32, paint);
      store(row, i + 64, paint);
      store(row, i + 96, paint);
    }
    for (; end - i > 32; i += 32) store(row, i, paint);
    store(row, end - 32, _mm256_set1_epi64x(static_cast<long long>(tile_from(tile, end - 32))));
  }
};

[[gnu::target("avx2")]] int follow_avx2(const Rows& rows, int from, int left, int right, int dir) {
  return follow_rows<Avx2>(rows, from, left, right, dir);
}

#endif

}  // namespace

Follow follow() {
#if defined(__x86_64__) && defined(__GNUC__)
  static const Follow chosen = __builtin_cpu_supports("avx2") ? follow_avx2 : follow_words;
  return chosen;
#else
  return follow_words;
#endif
}

}  // namespace platform::exact_rows
