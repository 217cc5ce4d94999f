#include "platform/exact_rows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "platform/row_search.h"
#include "platform/tile_paint.h"
#include "platform/vector_form.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace platform::exact_rows {

namespace {

using namespace row_search;

using tile_paint::Tile;

// Rows beyond those the fill has touched hold no marks: none is looked at, and each row
// keeps its run. An open area goes all this way, so its loop is kept apart, each form's own,
// with its few values in registers.
struct Open {
  uint8_t* row;  // row `y`
  ptrdiff_t step;
  int y, dir, count;  // `count` rows at most, from `y` on in direction `dir`
  int left, right, width;
  uint8_t stop;
  bool solid;                   // every tile of one colour
  std::array<Tile, 8> tiles;    // as they lie at the run's ends
  std::array<uint64_t, 8> raw;  // from column 0
  VisitedRecord::Run* runs;

  // Returns the first row not done: every row before it was painted by
  // `paint_checked(first, y)`, with `first` its run's first pixel, and keeps its run.
  template <class Paint>
  [[gnu::always_inline]] int each_row(const Paint& paint_checked) const {
    // Nothing is looked at outside the screen's edges.
    const bool before = left > 0, after = right < width - 1;
    if (before && after) return paint_rows<true, true>(paint_checked);
    if (before) return paint_rows<true, false>(paint_checked);
    if (after) return paint_rows<false, true>(paint_checked);
    return paint_rows<false, false>(paint_checked);
  }

 private:
  template <bool kBefore, bool kAfter, class Paint>
  [[gnu::always_inline]] int paint_rows(const Paint& paint_checked) const {
    // Kept in locals: every store through a pixel pointer could otherwise change them.
    uint8_t* first = row + left;
    const ptrdiff_t next = step;
    const ptrdiff_t length = right + 1 - left;
    const uint8_t border = stop;
    const int from = y, way = dir, most = count;
    VisitedRecord::Run* kept = runs + from;
    const VisitedRecord::Run run{static_cast<int16_t>(left), static_cast<int16_t>(right)};
    int done = 0;
    for (; done < most; ++done, first += next, kept += way) {
      if (kBefore && first[-1] != border) break;
      if (kAfter && first[length] != border) break;
      if (!paint_checked(first, from + done * way)) break;
      *kept = run;
    }
    return from + done * way;
  }
};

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

  static void paint(uint8_t* row, Tile tile, int left, int right) {
    tile_paint::words(row, tile, left, right);
  }

  // Paints from `left` to `right` while it finds no border pixel, a word after its check;
  // false at a border pixel.
  static bool paint_checked(uint8_t* row, Tile tile, int left, int right, uint64_t stops) {
    const int end = right + 1;
    if (end - left < 8) {
      if (!clear(row, left, right, stops)) return false;
      paint(row, tile, left, right);
      return true;
    }
    // The last word overlaps the one before it: read before that one is written, it does
    // not wait for the store.
    if (zero_bytes(load_word(row + end - 8) ^ stops) != 0) return false;
    for (int i = left; end - i > 8; i += 8) {
      if (zero_bytes(load_word(row + i) ^ stops) != 0) return false;
      std::memcpy(row + i, &tile.head, 8);
    }
    std::memcpy(row + end - 8, &tile.tail, 8);
    return true;
  }

  // Kept out of line, as each form's is, so that its loop has the registers to itself.
  [[gnu::noinline]] static int open(const Open& open) {
    const uint64_t stops = kEveryByte * open.stop;
    const int left = open.left, right = open.right;
    const std::array<Tile, 8> tiles = open.tiles;
    return open.each_row([=](uint8_t* first, int y) {
      return paint_checked(first - left, tiles[static_cast<size_t>(y & 7)], left, right, stops);
    });
  }
};

// A comb's tooth (a run of at most 6 pixels, not at the screen's edge) is settled by one
// word from the pixel before it: a border pixel at each end of the window and none between.
struct Tooth {
  uint64_t window, ends;
  static bool fits(int left, int right, int width) {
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

// How a row is checked and painted: a comb's tooth by one word; a wider run painted as it
// is checked where painting makes no border pixel (if the row turns out not to repeat the
// run, what was painted lies under the run before and so in the region, painted as it would
// be); else checked whole first.
enum class Way { tooth, paint_checked, check_then_paint };

// The loop both forms share; it is built into each form, and for each way, so that the
// form's searches and stores are inlined and the loop keeps its state in registers.
template <class Span, Way kWay>
[[gnu::always_inline]] inline int follow_rows(const Rows& rows, int from, int left, int right,
                                              int dir, int touched_top, int touched_bottom) {
  // Kept in locals: every store through a pixel pointer could otherwise change them.
  uint8_t* const pixels = rows.pixels;
  uint64_t* const visited = rows.visited->bits();
  VisitedRecord::Run* const runs = rows.visited->runs();
  uint8_t* const has_bits = rows.visited->has_bits();
  const int marks_stride = rows.visited->stride();
  const int width = rows.width;
  const uint8_t stop = rows.stop;
  std::array<Tile, 8> tiles;
  for (size_t k = 0; k < 8; ++k) {
    tiles[k] = {tile_from(rows.tiles[k], left), tile_from(rows.tiles[k], right - 7)};
  }
  const uint64_t stops = kEveryByte * stop;
  const ptrdiff_t step = static_cast<ptrdiff_t>(width) * dir;
  const ptrdiff_t marks_step = static_cast<ptrdiff_t>(marks_stride) * dir;
  const Tooth tooth = Tooth::of(left, right);
  // Outside the screen's edges nothing is looked at.
  const int before = left == 0 ? left : left - 1;
  const int after = right == width - 1 ? right : right + 1;
  const uint8_t before_stop = left == 0 ? uint8_t{0} : stop;
  const uint8_t after_stop = right == width - 1 ? uint8_t{0} : stop;
  const uint8_t before_mask = left == 0 ? uint8_t{0} : uint8_t{0xFF};
  const uint8_t after_mask = right == width - 1 ? uint8_t{0} : uint8_t{0xFF};
  const int mark_word = left >> 6;
  const uint64_t mark_bit = uint64_t{1} << (left & 63);
  int y = from;
  uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * width;
  if constexpr (kWay == Way::paint_checked) {
    if (dir > 0 ? from > touched_bottom : from < touched_top) {
      const bool solid = std::all_of(rows.tiles, rows.tiles + 8, [&](uint64_t tile) {
        return tile == kEveryByte * static_cast<uint8_t>(rows.tiles[0]);
      });
      Open open{.row = row,
                .step = step,
                .y = y,
                .dir = dir,
                .count = dir > 0 ? rows.height - from : from + 1,
                .left = left,
                .right = right,
                .width = width,
                .stop = stop,
                .solid = solid,
                .tiles = tiles,
                .raw = {},
                .runs = runs};
      std::copy(rows.tiles, rows.tiles + 8, open.raw.begin());
      return Span::open(open);
    }
  }
  uint64_t* marks = visited + static_cast<ptrdiff_t>(y) * marks_stride;
  for (int count = dir > 0 ? rows.height - from : from + 1; count > 0;
       --count, y += dir, row += step, marks += marks_step) {
    VisitedRecord::Run& run = runs[y];
    // A run is painted whole, so a visited run shows at its left end. Most rows hold no
    // bits: their words are not read, which would bring a cache line a row.
    if (run.left <= left && left <= run.right) break;
    if (has_bits[y] != 0 && (marks[mark_word] & mark_bit) != 0) break;
    const Tile tile = tiles[static_cast<size_t>(y & 7)];
    if constexpr (kWay == Way::tooth) {
      // A narrow run followed down the screen meets a new cache line on every row, and where
      // the next row starts is only known from this one.
      if (count > 8) {
        __builtin_prefetch(row + 8 * step + left);
        __builtin_prefetch(marks + 8 * marks_step + mark_word);
      }
      if (!tooth.holds(row, left, stops)) break;
      Words::paint(row, tile, left, right);
    } else {
      if ((row[before] & before_mask) != before_stop) break;
      if ((row[after] & after_mask) != after_stop) break;
      if constexpr (kWay == Way::paint_checked) {
        if (!Span::paint_checked(row, tile, left, right, stops)) break;
      } else {
        if (!Span::clear(row, left, right, stops)) break;
        Span::paint(row, tile, left, right);
      }
    }
    // The row's first run is kept as its ends; a comb's later teeth go among the bits.
    if (run.left > run.right) {
      run = {static_cast<int16_t>(left), static_cast<int16_t>(right)};
    } else {
      has_bits[y] = 1;
      mark_visited(marks, left, right);
    }
  }
  return y;
}

template <class Span>
[[gnu::always_inline]] inline int follow_any(const Rows& rows, int from, int left, int right,
                                             int dir, int touched_top, int touched_bottom) {
  if (Tooth::fits(left, right, rows.width)) {
    return follow_rows<Span, Way::tooth>(rows, from, left, right, dir, touched_top, touched_bottom);
  }
  if (rows.paint_first)
    return follow_rows<Span, Way::paint_checked>(rows, from, left, right, dir, touched_top,
                                                 touched_bottom);
  return follow_rows<Span, Way::check_then_paint>(rows, from, left, right, dir, touched_top,
                                                  touched_bottom);
}

int follow_words(const Rows& rows, int from, int left, int right, int dir, int touched_top,
                 int touched_bottom) {
  return follow_any<Words>(rows, from, left, right, dir, touched_top, touched_bottom);
}

#if defined(__x86_64__) && defined(__GNUC__)

// 32 pixels at a time; runs narrower than that go a word at a time.
struct Avx2 {
  [[gnu::target("avx2")]] static __m256i found(const uint8_t* at, __m256i stops) {
    return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), stops);
  }
  [[gnu::target("avx2")]] static bool any(__m256i found) {
    return _mm256_testz_si256(found, found) == 0;
  }
  [[gnu::target("avx2")]] static bool any_of_four(const uint8_t* at, __m256i stops) {
    return any(_mm256_or_si256(_mm256_or_si256(found(at, stops), found(at + 32, stops)),
                               _mm256_or_si256(found(at + 64, stops), found(at + 96, stops))));
  }
  [[gnu::target("avx2")]] static void store(uint8_t* at, __m256i value) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), value);
  }
  [[gnu::target("avx2")]] static void store_four(uint8_t* at, __m256i value) {
    store(at, value);
    store(at + 32, value);
    store(at + 64, value);
    store(at + 96, value);
  }

  [[gnu::target("avx2")]] static bool clear(const uint8_t* row, int left, int right,
                                            uint64_t stops_word) {
    if (right + 1 - left < 32) return Words::clear(row, left, right, stops_word);
    const __m256i stops = _mm256_set1_epi8(static_cast<char>(stops_word));
    const uint8_t* at = row + left;
    const uint8_t* const last = row + right + 1 - 32;  // the last stretch may overlap
    // Long runs go four stretches at a time, with one test for a border pixel in any.
    for (; last - at >= 96; at += 128) {
      if (any_of_four(at, stops)) return false;
    }
    for (; at < last; at += 32) {
      if (any(found(at, stops))) return false;
    }
    return !any(found(last, stops));
  }

  [[gnu::target("avx2")]] static void paint(uint8_t* row, Tile tile, int left, int right) {
    tile_paint::avx2(row, tile, left, right);
  }

  [[gnu::target("avx2")]] static bool paint_checked(uint8_t* row, Tile tile, int left, int right,
                                                    uint64_t stops_word) {
    if (right + 1 - left < 32) return Words::paint_checked(row, tile, left, right, stops_word);
    return paint_stretches(row + left, right + 1 - left,
                           _mm256_set1_epi64x(static_cast<long long>(tile.head)),
                           _mm256_set1_epi64x(static_cast<long long>(tile.tail)),
                           _mm256_set1_epi8(static_cast<char>(stops_word)));
  }

  // Paints the `length` pixels from `first`, at least 32, while it finds no border pixel, a
  // stretch after its check; false at a border pixel. Every 32 columns the tile lies the same
  // way, as `head` from the first and `tail` from the last 32.
  [[gnu::target("avx2")]] static bool paint_stretches(uint8_t* first, ptrdiff_t length,
                                                      __m256i head, __m256i tail, __m256i stops) {
    uint8_t* at = first;
    uint8_t* const last = first + length - 32;
    // The last stretch overlaps the one before it: read before that one is written, it does
    // not wait for the store.
    if (any(found(last, stops))) return false;
    for (; last - at >= 96; at += 128) {
      if (any_of_four(at, stops)) return false;
      store_four(at, head);
    }
    for (; at < last; at += 32) {
      if (any(found(at, stops))) return false;
      store(at, head);
    }
    store(last, tail);
    return true;
  }

  [[gnu::target("avx2"), gnu::noinline]] static int open(const Open& open) {
    const int left = open.left;
    const ptrdiff_t length = open.right + 1 - left;
    if (length < 32) return Words::open(open);
    const __m256i stops = _mm256_set1_epi8(static_cast<char>(open.stop));
    if (open.solid) {
      const __m256i colour = _mm256_set1_epi64x(static_cast<long long>(open.raw[0]));
      return open.each_row([=](uint8_t * first, int) __attribute__((target("avx2"))) {
        return paint_stretches(first, length, colour, colour, stops);
      });
    }
    const std::array<Tile, 8> tiles = open.tiles;
    return open.each_row([=](uint8_t * first, int y) __attribute__((target("avx2"))) {
      const Tile tile = tiles[static_cast<size_t>(y & 7)];
      return paint_stretches(first, length, _mm256_set1_epi64x(static_cast<long long>(tile.head)),
                             _mm256_set1_epi64x(static_cast<long long>(tile.tail)), stops);
    });
  }
};

[[gnu::target("avx2")]] int follow_avx2(const Rows& rows, int from, int left, int right, int dir,
                                        int touched_top, int touched_bottom) {
  return follow_any<Avx2>(rows, from, left, right, dir, touched_top, touched_bottom);
}

// 64 pixels at a time where the processor has 512-bit registers: the stretches between a
// run's ends are whole cache lines, each written by one store, as the library's memset does.
struct Avx512 : Avx2 {
  [[gnu::target("avx512f,avx512bw")]] static __mmask64 found(const uint8_t* at, __m512i stops) {
    return _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(at), stops);
  }
  [[gnu::target("avx512f,avx512bw")]] static __m512i repeated(uint64_t tile) {
    return _mm512_set1_epi64(static_cast<long long>(tile));
  }

  // As Avx2's, for at least 64 pixels, with `lines` the tile as it lies from the first
  // cache line after `first`'s. The ends are read first and written last, so no read waits
  // for a store it overlaps.
  [[gnu::target("avx512f,avx512bw")]] static bool paint_lines(uint8_t* first, ptrdiff_t length,
                                                              __m512i head, __m512i lines,
                                                              __m512i tail, __m512i stops) {
    uint8_t* const last = first + length - 64;
    if (!_kortestz_mask64_u8(found(first, stops), found(last, stops))) return false;
    uint8_t* at = first + line_skip(first);
    for (; last - at >= 64; at += 128) {
      if (!_kortestz_mask64_u8(found(at, stops), found(at + 64, stops))) return false;
      _mm512_store_si512(at, lines);
      _mm512_store_si512(at + 64, lines);
    }
    if (at < last) {
      if (found(at, stops) != 0) return false;
      _mm512_store_si512(at, lines);
    }
    _mm512_storeu_si512(first, head);
    _mm512_storeu_si512(last, tail);
    return true;
  }
  // From `first` to the next cache line, 1 to 64.
  static ptrdiff_t line_skip(const uint8_t* first) {
    return static_cast<ptrdiff_t>(64 - (reinterpret_cast<uintptr_t>(first) & 63));
  }

  [[gnu::target("avx2,avx512f,avx512bw"), gnu::noinline]] static int open(const Open& open) {
    const int left = open.left;
    const ptrdiff_t length = open.right + 1 - left;
    if (length < 64) return Avx2::open(open);
    if (open.solid) return open_solid(open);
    const __m512i stops = _mm512_set1_epi8(static_cast<char>(open.stop));
    const std::array<Tile, 8> tiles = open.tiles;
    const std::array<uint64_t, 8> raw = open.raw;
    return open.each_row([=](uint8_t * first, int y) __attribute__((target("avx512f,avx512bw"))) {
      const auto tile_row = static_cast<size_t>(y & 7);
      const Tile tile = tiles[tile_row];
      const int lines = left + static_cast<int>(line_skip(first));
      return paint_lines(first, length, repeated(tile.head),
                         repeated(tile_from(raw[tile_row], lines)), repeated(tile.tail), stops);
    });
  }

  // One colour needs no tile of its own for each row, nor for where the lines start.
  [[gnu::target("avx2,avx512f,avx512bw"), gnu::noinline]] static int open_solid(const Open& open) {
    const ptrdiff_t left = open.left;
    const ptrdiff_t length = open.right + 1 - left;
    const __m512i stops = _mm512_set1_epi8(static_cast<char>(open.stop));
    const __m512i colour = repeated(open.raw[0]);
    return open.each_row([=](uint8_t * first, int) __attribute__((target("avx512f,avx512bw"))) {
      return paint_lines(first, length, colour, colour, colour, stops);
    });
  }
};

[[gnu::target("avx2,avx512f,avx512bw")]] int follow_avx512(const Rows& rows, int from, int left,
                                                           int right, int dir, int touched_top,
                                                           int touched_bottom) {
  return follow_any<Avx512>(rows, from, left, right, dir, touched_top, touched_bottom);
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

}  // namespace platform::exact_rows
