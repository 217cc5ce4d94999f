// FLOODFILL: a span fill. A row's maximal run of pixels that are not the border colour is
// filled whole the first time any of its pixels is reached, so the visited record only needs
// to be looked at once per run, and run ends are found with byte searches over the row.

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/graphics.h"
#include "platform/paint_span.h"

namespace platform {

namespace {

// Runs further apart than this go on as separate segments, so the next row is not searched
// along long stretches of border between them.
constexpr int kWidestGap = 64;

constexpr uint64_t kEveryByte = 0x0101010101010101;
constexpr uint64_t kLowBits = 0x7F7F7F7F7F7F7F7F;

uint64_t load_word(const uint8_t* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// 0x80 in exactly the bytes of `word` that are zero.
uint64_t zero_bytes(uint64_t word) {
  return ~(((word & kLowBits) + kLowBits) | word | kLowBits);
}

// Index of the first (lowest-addressed) or last marked byte of a non-zero word.
int first_byte(uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return std::countr_zero(marks) / 8;
  } else {
    return std::countl_zero(marks) / 8;
  }
}
int last_byte(uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return 7 - std::countl_zero(marks) / 8;
  } else {
    return 7 - std::countr_zero(marks) / 8;
  }
}

// The first i in [from, end) with row[i] == value, else end. Short runs are settled by one
// word; longer ones go to the library's vectorised search.
int find_equal(const uint8_t* row, int from, int end, uint8_t value) {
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
int find_equal_back(const uint8_t* row, int begin, int end, uint8_t value) {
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
int find_other(const uint8_t* row, int from, int end, uint8_t value) {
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

bool is_visited(const uint64_t* marks, int x) {
  return (marks[x >> 6] >> (x & 63)) & 1;
}

void mark_visited(uint64_t* marks, int left, int right) {
  const int first = left >> 6;
  const int last = right >> 6;
  const uint64_t head = ~uint64_t{0} << (left & 63);
  const uint64_t tail = ~uint64_t{0} >> (63 - (right & 63));
  if (first == last) {
    marks[first] |= head & tail;
    return;
  }
  marks[first] |= head;
  for (int word = first + 1; word < last; ++word) marks[word] = ~uint64_t{0};
  marks[last] |= tail;
}

bool any_visited(const uint64_t* marks, int left, int right) {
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
int first_unvisited(const uint64_t* marks, int from) {
  int word = from >> 6;
  uint64_t open = ~marks[word] & (~uint64_t{0} << (from & 63));
  while (open == 0) open = ~marks[++word];
  return word * 64 + std::countr_zero(open);
}

}  // namespace

void Graphics::FLOODFILL(int x, int y, int border, PixelSet* painted) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // A border colour the screen cannot hold bounds the fill only by the screen's edges.
  const auto stop = static_cast<uint8_t>(border >= 0 && border < colours_ ? border : 0xFF);
  const auto stride = static_cast<size_t>(width_);
  const auto marks_stride = static_cast<size_t>(visited_stride_);
  if (pixels_[y * stride + x] == stop) return;

  int top = y;
  int bottom = y;
  // The visited record is left clear for the next fill, however this one ends.
  struct ClearVisited {
    std::vector<uint64_t>& marks;
    const int& top;
    const int& bottom;
    size_t stride;
    ~ClearVisited() {
      std::fill(marks.begin() + static_cast<ptrdiff_t>(top * stride),
                marks.begin() + static_cast<ptrdiff_t>((bottom + 1) * stride), uint64_t{0});
    }
  } clear_visited{visited_, top, bottom, marks_stride};

  fill_work_.clear();
  // The seed's row is looked at as if reached from both sides at once.
  fill_work_.push_back({y, x, x, 0});
  while (!fill_work_.empty()) {
    const FillSegment segment = fill_work_.back();
    fill_work_.pop_back();
    const int row_y = segment.y;
    const int dir = segment.dir == 0 ? 1 : segment.dir;
    const int ahead = row_y + dir;
    const int back = row_y - dir;
    const uint8_t* row = &pixels_[row_y * stride];
    uint64_t* marks = &visited_[row_y * marks_stride];
    const uint64_t* parent_marks = segment.dir == 0 ? nullptr : &visited_[back * marks_stride];
    // Neighbouring runs filled here go on to the next row as one segment. Between them this
    // row then holds only border and visited pixels, so every unvisited pixel next to the
    // segment's stretch of this row lies beyond its ends (the back pushes below rely on it);
    // a run found under a border pixel of this row is checked for a visited neighbour.
    int onward_left = width_;
    int onward_right = -1;
    const auto push_onward = [&] {
      if (onward_right >= 0 && ahead >= 0 && ahead < height_) {
        fill_work_.push_back({ahead, onward_left, onward_right, dir});
      }
      onward_left = width_;
      onward_right = -1;
    };
    int at = segment.left;
    while (at <= segment.right) {
      at = find_other(row, at, segment.right + 1, stop);
      if (at > segment.right) break;
      if (is_visited(marks, at)) {
        at = first_unvisited(marks, at) + 1;
        continue;
      }
      // Left of a pixel found after the segment's start lies a border pixel.
      const int left = at == segment.left ? find_equal_back(row, 0, at, stop) + 1 : at;
      const int right = find_equal(row, at + 1, width_, stop) - 1;
      at = right + 2;
      if (parent_marks != nullptr && !any_visited(parent_marks, std::max(left, segment.left),
                                                  std::min(right, segment.right))) {
        push_onward();  // the onward segment must not reach over this unvisited run
        continue;
      }
      if (left - onward_right > kWidestGap) push_onward();
      paint_span(row_y, left, right);
      mark_visited(marks, left, right);
      top = std::min(top, row_y);
      bottom = std::max(bottom, row_y);
      onward_left = std::min(onward_left, left);
      onward_right = right;
      // Back towards the row the segment came from, only where the run reaches past it.
      if (back >= 0 && back < height_) {
        if (segment.dir == 0) {
          fill_work_.push_back({back, left, right, -dir});
        } else {
          if (left < segment.left) fill_work_.push_back({back, left, segment.left - 1, -dir});
          if (right > segment.right) fill_work_.push_back({back, segment.right + 1, right, -dir});
        }
      }
    }
    push_onward();
  }
  // The visited record holds exactly the painted pixels.
  if (painted != nullptr && painted->width() == width_ && painted->height() == height_) {
    for (int row_y = top; row_y <= bottom; ++row_y) {
      const uint64_t* marks = &visited_[row_y * marks_stride];
      uint64_t* into = painted->row(row_y);
      for (int word = 0; word < visited_stride_; ++word) into[word] |= marks[word];
    }
  }
  changed();
}

}  // namespace platform
