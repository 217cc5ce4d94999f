#pragma once

#include <cstddef>

// The two picture files, as the book, the tools that make and read them, and the tests
// know them.
namespace formats {

// Sides of the square picture area: a line drawing covers the CGA's, drawn doubled on the
// VGA; a coloured picture covers the area of the display it was saved on.
inline constexpr int kVgaPictureSide = 396;
inline constexpr int kCgaPictureSide = 198;

// A line drawing (flN.pic) is read in whole records into a buffer of at most this many: one
// byte a run of cells in one colour (byte / 64), byte % 64 + 1 cells long.
inline constexpr size_t kDrawingRecord = 128;
inline constexpr size_t kDrawingMostRecords = 93;
inline constexpr int kDrawingLongestRun = 64;

// A coloured picture (flN.col) is blocks of (colour, count) pairs, row after row, a count
// being 1 .. 255.
inline constexpr size_t kColouredBlock = 7920;
inline constexpr int kColouredLongestRun = 255;

}  // namespace formats
