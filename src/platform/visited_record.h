#pragma once

// The flood fill's record of the pixels it has visited, kept between fills to save
// allocations and all clear between them. A row followed one run at a time holds that run
// as its two ends, so the common case touches no bit and leaves nothing to clear; a row
// reached any other way (or a second run on a followed row) is kept as bits, one a pixel, in
// whole 64-bit words a row with at least one spare bit past the row's end.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/pixel_set.h"
#include "platform/row_search.h"

namespace platform {

class VisitedRecord {
 public:
  // Columns `left` to `right` of one row; none when left > right.
  struct Run {
    int16_t left, right;
  };
  static constexpr Run kNoRun{1, 0};

  VisitedRecord(int width, int height)
      : stride_(width / 64 + 1),
        bits_(static_cast<size_t>(stride_) * height, 0),
        runs_(static_cast<size_t>(height), kNoRun),
        has_bits_(static_cast<size_t>(height), 0) {}

  int stride() const { return stride_; }

  // Row y as bits alone, for the paths that look at them: its run, if any, goes among them.
  uint64_t* settled(int y) {
    uint64_t* row = &bits_[static_cast<size_t>(y) * stride_];
    has_bits_[static_cast<size_t>(y)] = 1;
    Run& run = runs_[static_cast<size_t>(y)];
    if (run.left <= run.right) {
      row_search::mark_visited(row, run.left, run.right);
      run = kNoRun;
    }
    return row;
  }

  // The raw record, for the follow of rows that repeat the run before them: a row's bits
  // may be set only where its has_bits is.
  uint64_t* bits() { return bits_.data(); }
  Run* runs() { return runs_.data(); }
  uint8_t* has_bits() { return has_bits_.data(); }

  // Adds what rows top to bottom hold to `painted`, a set of the screen's size.
  void add_to(PixelSet& painted, int top, int bottom) const {
    for (int y = top; y <= bottom; ++y) {
      uint64_t* into = painted.row(y);
      if (has_bits_[static_cast<size_t>(y)] != 0) {
        const uint64_t* row = &bits_[static_cast<size_t>(y) * stride_];
        for (int word = 0; word < stride_; ++word) into[word] |= row[word];
      }
      if (const Run run = runs_[static_cast<size_t>(y)]; run.left <= run.right) {
        row_search::mark_visited(into, run.left, run.right);
      }
    }
  }

  // Leaves rows top to bottom clear, touching only the bits of the rows that hold some.
  void clear(int top, int bottom) {
    clear_runs(top, bottom);
    const uint8_t* flags = has_bits_.data();
    int y = top;
    // Eight rows' flags at a time: in an open region few rows hold bits.
    for (; bottom + 1 - y >= 8; y += 8) {
      if (row_search::load_word(flags + y) != 0) clear_rows(y, y + 7);
    }
    clear_rows(y, bottom);
  }

 private:
  // Sixteen rows at a time, stores the compiler does not make of a plain loop.
  void clear_runs(int top, int bottom) {
    static constexpr std::array<Run, 16> kNoRuns = [] {
      std::array<Run, 16> none{};
      none.fill(kNoRun);
      return none;
    }();
    Run* at = runs_.data() + top;
    Run* const end = runs_.data() + bottom + 1;
    for (; end - at >= 16; at += 16) std::memcpy(at, kNoRuns.data(), sizeof kNoRuns);
    std::fill(at, end, kNoRun);
  }

  void clear_rows(int top, int bottom) {
    for (int y = top; y <= bottom; ++y) {
      if (has_bits_[static_cast<size_t>(y)] == 0) continue;
      has_bits_[static_cast<size_t>(y)] = 0;
      uint64_t* row = &bits_[static_cast<size_t>(y) * stride_];
      for (int word = 0; word < stride_; ++word) row[word] = 0;
    }
  }

  int stride_;
  std::vector<uint64_t> bits_;
  std::vector<Run> runs_;
  std::vector<uint8_t> has_bits_;
};

}  // namespace platform
