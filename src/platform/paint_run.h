#pragma once

// Painting a row's run of the flood fill in the same pass that finds its right end: each
// stretch of the row is read, and painted only when it holds no border pixel.

#include <cstdint>

namespace platform::paint_run {

// Paints row[from..] with the fill row `tile` (eight pixels, aligned to the screen origin)
// up to the first byte equal to `stop`, or to `end`, and returns that byte's index. A byte
// is painted only after it has been read; `end - from` may be any length, and nothing
// outside [from, end) changes.
using PaintUntil = int (*)(uint8_t* row, uint64_t tile, int from, int end, uint8_t stop);

// The fastest form the processor runs, chosen once.
PaintUntil paint_until();

}  // namespace platform::paint_run
