/*
 * Overwrites a row with a repeating eight-pixel pattern until it meets the stop byte, testing each
 * block before storing into it. The portable form works in 8-byte words; the AVX2 form works in
 * blocks of 128 and 32 bytes and hands runs shorter than 32 to the portable one. Both return the
 * index of the stop byte, or `end` when there is none.
 */
#include "platform/paint_run.h"

#include <cstring>

#include "platform/row_search.h"
#include "platform/vector_form.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace platform::paint_run {

namespace {

using namespace row_search;

int paint_words(uint8_t* row, uint64_t tile, int from, int end, uint8_t stop) {
  const uint64_t repeated = kEveryByte * stop;
  const uint64_t paint = tile_from(tile, from);  // a word on every 8 columns is the same
  int i = from;
  for (; end - i >= 8; i += 8) {
    // XOR turns a byte equal to `stop` into zero, so the search for a zero byte finds the border.
    const uint64_t marks = zero_bytes(load_word(row + i) ^ repeated);
    if (marks != 0) {
      const int length = first_byte(marks);
      // With the border at row[i + 3], three bytes are painted and i + 3 is returned.
      std::memcpy(row + i, &paint, static_cast<size_t>(length));
      return i + length;
    }
    std::memcpy(row + i, &paint, 8);
  }
  uint8_t bytes[8];
  std::memcpy(bytes, &paint, 8);
  // i has moved in steps of 8, so the pattern starts again at bytes[0].
  for (int k = 0; i < end; ++i, ++k) {
    if (row[i] == stop) return i;
    row[i] = bytes[k];
  }
  return end;
}

#if defined(__x86_64__) && defined(__GNUC__)

__attribute__((target("avx2"))) int paint_avx2(uint8_t* row, uint64_t tile, int from, int end,
                                               uint8_t stop) {
  // The last step below reads the 32 bytes that finish at `end`; in a shorter run they would begin
  // before `from`.
  if (end - from < 32) return paint_words(row, tile, from, end, stop);
  const __m256i stops = _mm256_set1_epi8(static_cast<char>(stop));
  const __m256i lanes =
      _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                       22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  // Every 32 columns the tile lies the same way.
  const __m256i paint = _mm256_set1_epi64x(static_cast<long long>(tile_from(tile, from)));
  int i = from;
  // Long runs go four stretches at a time, with one test for a border pixel in any of them.
  for (; end - i >= 128; i += 128) {
    const auto at = [&](int k) { return reinterpret_cast<__m256i*>(row + i + 32 * k); };
    const __m256i held0 = _mm256_loadu_si256(at(0));
    const __m256i held1 = _mm256_loadu_si256(at(1));
    const __m256i held2 = _mm256_loadu_si256(at(2));
    const __m256i held3 = _mm256_loadu_si256(at(3));
    const __m256i any = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(held0, stops), _mm256_cmpeq_epi8(held1, stops)),
        _mm256_or_si256(_mm256_cmpeq_epi8(held2, stops), _mm256_cmpeq_epi8(held3, stops)));
    // Nothing of these 128 bytes is painted yet; the 32-byte loop goes over them again to find the
    // exact place.
    if (!_mm256_testz_si256(any, any)) break;
    _mm256_storeu_si256(at(0), paint);
    _mm256_storeu_si256(at(1), paint);
    _mm256_storeu_si256(at(2), paint);
    _mm256_storeu_si256(at(3), paint);
  }
  for (; end - i >= 32; i += 32) {
    const __m256i held = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
    const auto found = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(held, stops)));
    if (found != 0) {
      // The pixels before the border pixel are painted, the rest kept.
      const int length = __builtin_ctz(found);
      const __m256i head = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(length)), lanes);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i),
                          _mm256_blendv_epi8(held, paint, head));
      return i + length;
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), paint);
  }
  // Without this return, skip would be 32 below, and shifting a 32-bit value by 32 is undefined.
  if (i == end) return end;
  // The last stretch is read again from 32 bytes before the end; what is painted already
  // is left as it is.
  const int base = end - 32;
  // With from 0 and end 45, i is 32 here, base 13 and skip 19: lanes 0 to 18 are already painted.
  const int skip = i - base;
  const __m256i held = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + base));
  // The skipped lanes are masked out because the paint may itself contain the `stop` value, which
  // would look like a border.
  const auto found = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(held, stops))) &
                     (~uint32_t{0} << skip);
  const int length = found != 0 ? __builtin_ctz(found) : 32;
  // base need not be a multiple of 8 from `from`, so the pattern is aligned anew.
  const __m256i tail = _mm256_set1_epi64x(static_cast<long long>(tile_from(tile, base)));
  const __m256i after_skip =
      _mm256_cmpgt_epi8(lanes, _mm256_set1_epi8(static_cast<char>(skip - 1)));
  // Selects lanes skip to length - 1. In the example, a border in lane 22 leaves lanes 19 to 21 to
  // paint, and 13 + 22 = 35 is returned.
  const __m256i head = _mm256_and_si256(
      after_skip, _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(length)), lanes));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + base), _mm256_blendv_epi8(held, tail, head));
  return base + length;
}

#endif

}  // namespace

PaintUntil paint_until() {
#if defined(__x86_64__) && defined(__GNUC__)
  return vector_form::pick(paint_words, paint_avx2, paint_avx2);
#else
  return paint_words;
#endif
}

}  // namespace platform::paint_run
