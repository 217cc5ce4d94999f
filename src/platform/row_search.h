#pragma once

// Byte searches along one screen row for the flood fill, and its record of visited pixels:
// one bit a pixel, whole 64-bit words a row, with at least one spare bit past the row's end.

#include <bit>
#include <cstdint>
#include <cstring>

namespace platform::row_search {

inline constexpr uint64_t kEveryByte = 0x0101010101010101;
inline constexpr uint64_t kLowBits = 0x7F7F7F7F7F7F7F7F;

inline uint64_t load_word(const uint8_t* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// 0x80 in exactly the bytes of `word` that are zero.
inline uint64_t zero_bytes(uint64_t word) {
  return ~(((word & kLowBits) + kLowBits) | word | kLowBits);
}

// Index of the first (lowest-addressed) or last marked byte of a non-zero word.
inline int first_byte(uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return std::countr_zero(marks) / 8;
  } else {
    return std::countl_zero(marks) / 8;
  }
}
inline int last_byte(uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return 7 - std::countl_zero(marks) / 8;
  } else {
    return 7 - std::countr_zero(marks) / 8;
  }
}

// A fill row's 8-pixel tile (byte k for the columns k, k + 8, ...) as it lies from column x
// on: its byte 0 is the pixel of column x.
inline uint64_t tile_from(uint64_t tile, int x) {
  const int shift = 8 * (x & 7);
  if (shift == 0) return tile;
  if constexpr (std::endian::native == std::endian::little) {
    return (tile >> shift) | (tile << (64 - shift));
  } else {
    return (tile << shift) | (tile >> (64 - shift));
  }
}

// The first i in [from, end) with row[i] == value, else end. Short runs are settled by one
// word; longer ones go to the library's vectorised search.
inline int find_equal(const uint8_t* row, int from, int end, uint8_t value) {
  if (end - from >= 8) {
    const uint64_t marks = zero_bytes(load_word(row + from) ^ (kEveryByte * value));
    if (marks != 0) return from + first_byte(marks);
    const void* hit = std::memchr(row + from + 8, value, static_cast<size_t>(end - from - 8));
    return hit == nullptr ? end : static_cast<int>(static_cast<const uint8_t*>(hit) - row);
  }
  for (int i = from; i < end; ++i) {
    if (row[i] == value) return i;
  }
  return end;
}

// The last i in [begin, end) with row[i] == value, else begin - 1. Only a run reached in its
// middle is searched leftwards, so a word at a time is enough.
inline int find_equal_back(const uint8_t* row, int begin, int end, uint8_t value) {
  const uint64_t repeated = kEveryByte * value;
  int i = end;
  for (; i - begin >= 8; i -= 8) {
    const uint64_t marks = zero_bytes(load_word(row + i - 8) ^ repeated);
    if (marks != 0) return i - 8 + last_byte(marks);
  }
  for (; i > begin; --i) {
    if (row[i - 1] == value) return i - 1;
  }
  return begin - 1;
}

// The first i in [from, end) with row[i] != value, else end.
inline int find_other(const uint8_t* row, int from, int end, uint8_t value) {
  const uint64_t repeated = kEveryByte * value;
  int i = from;
  for (; end - i >= 8; i += 8) {
    const uint64_t differs = load_word(row + i) ^ repeated;
    if (differs != 0) return i + first_byte(differs);
  }
  for (; i < end; ++i) {
    if (row[i] != value) return i;
  }
  return end;
}

inline bool is_visited(const uint64_t* marks, int x) {
  return (marks[x >> 6] >> (x & 63)) & 1;
}

inline void mark_visited(uint64_t* marks, int left, int right) {
  const int first = left >> 6;
  const int last = right >> 6;
  const uint64_t head = ~uint64_t{0} << (left & 63);
  const uint64_t tail = ~uint64_t{0} >> (63 - (right & 63));
  if (first == last) {
    marks[first] |= head & tail;
    return;
  }
  marks[first] |= head;
  // A row holds a handful of words, too few for a library call; volatile keeps the compiler
  // from making one of the loop.
  volatile uint64_t* middle = marks;
  for (int word = first + 1; word < last; ++word) middle[word] = ~uint64_t{0};
  marks[last] |= tail;
}

inline bool any_visited(const uint64_t* marks, int left, int right) {
  const int first = left >> 6;
  const int last = right >> 6;
  const uint64_t head = ~uint64_t{0} << (left & 63);
  const uint64_t tail = ~uint64_t{0} >> (63 - (right & 63));
  if (first == last) return (marks[first] & head & tail) != 0;
  if ((marks[first] & head) != 0 || (marks[last] & tail) != 0) return true;
  for (int word = first + 1; word < last; ++word) {
    if (marks[word] != 0) return true;
  }
  return false;
}

// The first x >= from that is not visited; bits past the row's end are never set.
inline int first_unvisited(const uint64_t* marks, int from) {
  int word = from >> 6;
  uint64_t open = ~marks[word] & (~uint64_t{0} << (from & 63));
  while (open == 0) open = ~marks[++word];
  return word * 64 + std::countr_zero(open);
}

}  // namespace platform::row_search
