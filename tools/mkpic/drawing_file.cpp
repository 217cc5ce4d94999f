/*
 * Packs cells into run bytes so that the file comes out as whole records. The cells are gathered
 * into runs, the number of runs gives the records needed, and runs are then split until the last
 * record is full.
 */
#include "mkpic/drawing_file.h"

#include <algorithm>

namespace mkpic {
namespace {

struct Run {
  uint8_t colour;
  int cells;
};

constexpr int kLongestRun = formats::kDrawingLongestRun;

std::vector<Run> runs_of(const Cells& cells) {
  std::vector<Run> runs;
  for (int cell = 0; cell < kCellCount; ++cell) {
    const uint8_t colour = cells.line[cell] != 0 ? kLineColour : 0;
    if (!runs.empty() && runs.back().colour == colour && runs.back().cells < kLongestRun) {
      ++runs.back().cells;
    } else {
      runs.push_back({colour, 1});
    }
  }
  return runs;
}

// Splits runs from the end until `extra` more bytes are taken; a run of n cells can give
// up to n - 1.
void split_runs(std::vector<Run>& runs, int extra) {
  std::vector<Run> tail;
  while (extra > 0 && !runs.empty()) {
    Run run = runs.back();
    runs.pop_back();
    const int taken = std::min(extra, run.cells - 1);
    extra -= taken;
    // A run of 5 cells with 3 bytes to take becomes 1, 1, 1, 2 here: three more bytes, still 5
    // cells.
    for (int i = 0; i < taken; ++i) tail.push_back({run.colour, 1});
    tail.push_back({run.colour, run.cells - taken});
  }
  runs.insert(runs.end(), tail.rbegin(), tail.rend());
}

}  // namespace

Encoded encode_drawing(const Cells& cells) {
  std::vector<Run> runs = runs_of(cells);
  Encoded result;
  result.runs = static_cast<int>(runs.size());
  const int used = 1 + result.runs;
  // Rounds up: 200 runs and the first byte use 201 bytes, so 2 records, with 55 bytes left to
  // fill.
  result.records = (used + kRecordBytes - 1) / kRecordBytes;
  if (result.records > kMaxRecords) return result;

  split_runs(runs, result.records * kRecordBytes - used);
  result.bytes.reserve(static_cast<size_t>(result.records) * kRecordBytes);
  result.bytes.push_back(0);
  for (const Run& run : runs) {
    // The colour sits in the top two bits and the length less one below, so 64 line cells give
    // 0xFF.
    result.bytes.push_back(static_cast<uint8_t>(run.colour << 6 | (run.cells - 1)));
  }
  return result;
}

}  // namespace mkpic
