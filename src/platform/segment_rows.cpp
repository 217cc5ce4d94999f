#include "platform/segment_rows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/row_search.h"
#include "platform/tile_paint.h"
#include "platform/vector_form.h"
#include "platform/visited_record.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace platform::segment_rows {

namespace {

using namespace row_search;
using exact_rows::Rows;

constexpr int kMostWords = 16;  // rows of up to 1024 pixels
constexpr int kFewBorderPixels = 24;

using tile_paint::Tile;

// Bits `left` to `right` of word `word` of a row.
uint64_t within(int word, int left, int right) {
  const int first = std::max(left - 64 * word, 0);
  const int last = std::min(right - 64 * word, 63);
  if (first > last) return 0;
  return (~uint64_t{0} << first) & (~uint64_t{0} >> (63 - last));
}

// Whether the bits of words `first` to `last`, the first and last not empty, are one run.
bool one_run(const std::array<uint64_t, kMostWords>& bits, int first, int last) {
  const uint64_t head = bits[static_cast<size_t>(first)];
  // From its lowest bit on, a run is all ones up to its end.
  const uint64_t filled = head | (head - 1);
  if (first == last) return (filled & (filled + 1)) == 0;
  if (filled != ~uint64_t{0}) return false;
  for (int word = first + 1; word < last; ++word) {
    if (bits[static_cast<size_t>(word)] != ~uint64_t{0}) return false;
  }
  const uint64_t tail = bits[static_cast<size_t>(last)];
  return (tail & (tail + 1)) == 0;
}

// Eight pixels at a time, for processors without wider registers.
struct Words {
  static constexpr bool kMasked = false;  // no stores of chosen bytes: painted as below
  // One bit for each of the 64 pixels from `at` that is not the border colour.
  static uint64_t open_word(const uint8_t* at, uint64_t stops) {
    uint64_t border = 0;
    for (int group = 0; group < 8; ++group) {
      // The top bit of each border byte, gathered into the top byte by the multiply.
      const uint64_t tops = zero_bytes(load_word(at + 8 * group) ^ stops) >> 7;
      border |= ((tops * 0x0102040810204080) >> 56) << (8 * group);
    }
    return ~border;
  }

  // The word `paint` where `held` is not the border colour, `held` where it is.
  static uint64_t blend(uint64_t held, uint64_t paint, uint64_t stops) {
    const uint64_t keep = (zero_bytes(held ^ stops) >> 7) * 0xFF;
    return (paint & ~keep) | (held & keep);
  }

  // Paints every pixel from `left` to `right`.
  static void paint_all(uint8_t* row, Tile tile, int left, int right) {
    tile_paint::words(row, tile, left, right);
  }

  // Paints the pixels from `left` to `right` that are not the border colour.
  static void paint_open(uint8_t* row, Tile tile, int left, int right, uint64_t stops) {
    const int end = right + 1;
    if (end - left < 8) {
      uint8_t bytes[8];
      std::memcpy(bytes, &tile.head, 8);
      for (int i = left; i < end; ++i) {
        if (row[i] != static_cast<uint8_t>(stops)) row[i] = bytes[i - left];
      }
      return;
    }
    // The last word overlaps the one before it: it is blended from the pixels as they were
    // and stored last, so no load waits for a store.
    const uint64_t last = blend(load_word(row + end - 8), tile.tail, stops);
    for (int i = left; end - i > 8; i += 8) {
      const uint64_t out = blend(load_word(row + i), tile.head, stops);
      std::memcpy(row + i, &out, 8);
    }
    std::memcpy(row + end - 8, &last, 8);
  }
};

// The loop both forms share; it is built into each form so that its searches and stores are
// inlined.
template <class Span>
[[gnu::always_inline]] inline Stop follow_rows(const Rows& rows, Backs& backs, int from, int left,
                                               int right, int dir) {
  uint8_t* const pixels = rows.pixels;
  uint64_t* const visited = rows.visited->bits();
  const VisitedRecord::Run* const runs = rows.visited->runs();
  uint8_t* const has_bits = rows.visited->has_bits();
  const auto marks_stride = static_cast<size_t>(rows.visited->stride());
  const int width = rows.width;
  const uint8_t stop = rows.stop;
  const uint64_t stops = kEveryByte * stop;
  if (width % 64 != 0 || width > 64 * kMostWords) return {from + dir, left, right, false};
  // By word of the row: the stretch's pixels, the visited ones of the row before, and this
  // row's that are not the border colour.
  std::array<uint64_t, kMostWords> stretch;
  std::array<uint64_t, kMostWords> before;
  std::array<uint64_t, kMostWords> open;
  static constexpr std::array<uint64_t, kMostWords> kNone{};
  int first = left >> 6;
  int last = right >> 6;
  const uint64_t* from_marks = visited + static_cast<size_t>(from) * marks_stride;
  for (int word = first; word <= last; ++word) {
    stretch[word] = within(word, left, right);
    before[word] = from_marks[word] & stretch[word];
  }
  int y = from + dir;
  for (; y >= 0 && y < rows.height; y += dir) {
    uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
    uint64_t* marks = visited + static_cast<size_t>(y) * marks_stride;
    // A run reaching past the stretch widens it; the pixels it reaches over are not known
    // visited, so they seed nothing.
    const int row_left =
        left > 0 && row[left - 1] != stop ? find_equal_back(row, 0, left - 1, stop) + 1 : left;
    const int row_right = right < width - 1 && row[right + 1] != stop
                              ? find_equal(row, right + 1, width, stop) - 1
                              : right;
    if (row_left != left || row_right != right) {
      for (int word = row_left >> 6; word < first; ++word) before[word] = 0;
      for (int word = last + 1; word <= row_right >> 6; ++word) before[word] = 0;
      for (int word = row_left >> 6; word <= row_right >> 6; ++word)
        stretch[word] = within(word, row_left, row_right);
    }
    const int row_first = row_left >> 6;
    const int row_last = row_right >> 6;
    // None visited: a followed run anywhere on the stretch sends the row to the work list.
    if (const VisitedRecord::Run run = runs[y]; run.left <= row_right && row_left <= run.right)
      break;
    const uint64_t* seen = has_bits[y] != 0 ? marks : kNone.data();
    // Each run under a visited pixel: adding those pixels to the runs carries out of
    // exactly the runs that hold one, into the pixel after each, which must be the pixels
    // after every run.
    uint64_t any = 0;
    uint64_t wrong = 0;
    uint64_t carry = 0;
    uint64_t carried_in = 0;
    for (int word = row_first; word <= row_last; ++word) {
      const uint64_t here = Span::open_word(row + 64 * word, stops) & stretch[word];
      open[word] = here;
      any |= here;
      wrong |= seen[word] & here;
      const uint64_t part = here + (here & before[word]);
      const uint64_t sum = part + carry;
      carry = static_cast<uint64_t>(part < here) | static_cast<uint64_t>(sum < part);
      const uint64_t after = ((here << 1) | carried_in) & ~here;
      carried_in = here >> 63;
      wrong |= (sum & ~here) ^ after;
    }
    if (any == 0 || wrong != 0 || carry != carried_in) {
      // The stretch as it was, for the work list.
      if (row_left != left || row_right != right) {
        for (int word = row_first; word <= row_last; ++word)
          stretch[word] = within(word, left, right);
      }
      break;
    }
    has_bits[y] = 1;
    int border_count = 0;
    for (int word = row_first; word <= row_last; ++word) {
      marks[word] |= open[word];
      before[word] = open[word];
      if constexpr (!Span::kMasked) border_count += std::popcount(stretch[word] & ~open[word]);
    }
    const uint64_t tile = rows.tiles[y & 7];
    const Tile ends{tile_from(tile, row_left), tile_from(tile, row_right - 7)};
    if constexpr (Span::kMasked) {
      Span::paint_masked(row, tile, open.data(), row_first, row_last);
    } else if (border_count <= kFewBorderPixels) {
      // A few border pixels among the runs (dots) are put back after the stretch is painted
      // whole, cheaper than choosing each pixel.
      Span::paint_all(row, ends, row_left, row_right);
      for (int word = row_first; word <= row_last; ++word) {
        for (uint64_t border = stretch[word] & ~open[word]; border != 0; border &= border - 1) {
          row[64 * word + std::countr_zero(border)] = stop;
        }
      }
    } else {
      Span::paint_open(row, ends, row_left, row_right, stops);
    }
    // Where the runs reach past the stretch, the row before holds border at the stretch's
    // ends; beyond them it is looked at from this side unless it holds only border.
    const uint8_t* back = row - static_cast<ptrdiff_t>(width) * dir;
    if (row_left < left - 1 && find_other(back, row_left, left - 1, stop) < left - 1) {
      backs.push(y - dir, row_left, left - 2);
    }
    if (row_right > right + 1 && find_other(back, right + 2, row_right + 1, stop) <= row_right) {
      backs.push(y - dir, right + 2, row_right);
    }
    first = row_first;
    last = row_last;
    // The stretch narrows to this row's runs.
    while (open[first] == 0) ++first;
    while (open[last] == 0) --last;
    left = 64 * first + std::countr_zero(open[first]);
    right = 64 * last + 63 - std::countl_zero(open[last]);
    stretch[first] = within(first, left, right);
    stretch[last] = within(last, left, right);
    if (one_run(open, first, last)) return {y + dir, left, right, true};
  }
  return {y, left, right, false};
}

Stop follow_words(const Rows& rows, Backs& backs, int from, int left, int right, int dir) {
  return follow_rows<Words>(rows, backs, from, left, right, dir);
}

#if defined(__x86_64__) && defined(__GNUC__)

// 32 pixels at a time; stretches narrower than that go a word at a time.
struct Avx2 {
  static constexpr bool kMasked = false;
  [[gnu::target("avx2,popcnt")]] static uint64_t border_bits(const uint8_t* at, __m256i stops) {
    const __m256i held = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(held, stops)));
  }

  [[gnu::target("avx2,popcnt")]] static uint64_t open_word(const uint8_t* at, uint64_t stops_word) {
    const __m256i stops = _mm256_set1_epi8(static_cast<char>(stops_word));
    return ~(border_bits(at, stops) | (border_bits(at + 32, stops) << 32));
  }

  [[gnu::target("avx2,popcnt")]] static __m256i blend(const uint8_t* at, __m256i paint,
                                                      __m256i stops) {
    const __m256i held = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return _mm256_blendv_epi8(paint, held, _mm256_cmpeq_epi8(held, stops));
  }

  [[gnu::target("avx2,popcnt")]] static void paint_all(uint8_t* row, Tile tile, int left,
                                                       int right) {
    tile_paint::avx2(row, tile, left, right);
  }

  [[gnu::target("avx2,popcnt")]] static void paint_open(uint8_t* row, Tile tile, int left,
                                                        int right, uint64_t stops_word) {
    const int end = right + 1;
    if (end - left < 32) {
      Words::paint_open(row, tile, left, right, stops_word);
      return;
    }
    const __m256i stops = _mm256_set1_epi8(static_cast<char>(stops_word));
    const __m256i head = _mm256_set1_epi64x(static_cast<long long>(tile.head));
    uint8_t* const last = row + end - 32;
    // Blended from the pixels as they were and stored last, so no load waits for a store.
    const __m256i tail = blend(last, _mm256_set1_epi64x(static_cast<long long>(tile.tail)), stops);
    for (uint8_t* at = row + left; at < last; at += 32) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), blend(at, head, stops));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(last), tail);
  }
};

[[gnu::target("avx2,popcnt")]] Stop follow_avx2(const Rows& rows, Backs& backs, int from, int left,
                                                int right, int dir) {
  return follow_rows<Avx2>(rows, backs, from, left, right, dir);
}

// 64 pixels, one word of the masks, at a time: a word's open pixels are found by one compare
// and painted by one store of the chosen bytes.
struct Avx512 : Avx2 {
  static constexpr bool kMasked = true;

  [[gnu::target("avx512f,avx512bw")]] static uint64_t open_word(const uint8_t* at,
                                                                uint64_t stops_word) {
    return _mm512_cmpneq_epi8_mask(_mm512_loadu_si512(at),
                                   _mm512_set1_epi8(static_cast<char>(stops_word)));
  }

  // Paints the pixels of words `first` to `last` that `open` holds; the words start at
  // columns that are multiples of 64, where the tile lies as it does from column 0.
  [[gnu::target("avx512f,avx512bw")]] static void paint_masked(uint8_t* row, uint64_t tile,
                                                               const uint64_t* open, int first,
                                                               int last) {
    const __m512i paint = _mm512_set1_epi64(static_cast<long long>(tile));
    for (int word = first; word <= last; ++word) {
      _mm512_mask_storeu_epi8(row + 64 * word, open[word], paint);
    }
  }
};

[[gnu::target("avx2,popcnt,avx512f,avx512bw")]] Stop follow_avx512(const Rows& rows, Backs& backs,
                                                                   int from, int left, int right,
                                                                   int dir) {
  return follow_rows<Avx512>(rows, backs, from, left, right, dir);
}

#endif

}  // namespace

Follow follow() {
#if defined(__x86_64__) && defined(__GNUC__)
  return vector_form::pick(follow_words, follow_avx2, follow_avx512);
#else
  return follow_words;
#endif
}

}  // namespace platform::segment_rows
