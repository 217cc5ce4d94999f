#pragma once

#include <cstdint>
#include <vector>

#include "formats/picture_files.h"
#include "mkpic/cells.h"

namespace mkpic {

// The program reads a drawing in whole records of 128 bytes into a buffer of 93 of them.
inline constexpr int kRecordBytes = formats::kDrawingRecord;
inline constexpr int kMaxRecords = formats::kDrawingMostRecords;
inline constexpr uint8_t kLineColour = 3;

struct Encoded {
  std::vector<uint8_t> bytes;  // the whole file; empty when it does not fit
  int runs = 0;                // run bytes the picture needs
  int records = 0;             // records the file needs
};

// Run-length codes the cells row after row, lines in colour 3: one byte a run of up to
// 64 cells, a run going on from the end of one row into the next. The first byte carries
// nothing. The last record is filled by splitting runs, not by padding, so the reader
// draws every cell once and nothing outside the picture.
Encoded encode_drawing(const Cells& cells);

}  // namespace mkpic
