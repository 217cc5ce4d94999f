// mkpic on the raw pixels of a small picture, through every step from the trace to the
// drawing file. Six bytes choose the picture's width and height (1 to 64), the ink, the
// threshold (or the thin-line trace), the speck size, the stroke and the smallest region;
// the rest are its RGBA pixels, repeated to fill it.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/png_file.h"
#include "mkpic/checks.h"
#include "mkpic/cleanup.h"
#include "mkpic/drawing_file.h"
#include "mkpic/page_kind.h"
#include "mkpic/preview.h"
#include "mkpic/trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kLargestSide = 64;
  constexpr size_t kHeader = 6;
  if (size <= kHeader) return -1;
  tools::RgbaImage picture;
  picture.width = data[0] % kLargestSide + 1;
  picture.height = data[1] % kLargestSide + 1;
  const auto ink = static_cast<mkpic::Ink>(data[2] % 4);
  const bool thin_lines = data[3] >= 100;
  const int threshold = data[3] % 100 + 1;
  const int speck = data[4] % 32 + 1;
  const int stroke = data[4] / 32 % 17;
  const int min_region = data[5] % 64 + 1;
  const uint8_t* pixels = data + kHeader;
  const size_t given = size - kHeader;
  picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
  for (size_t i = 0; i < picture.rgba.size(); ++i) picture.rgba[i] = pixels[i % given];

  mkpic::TraceResult traced = mkpic::trace(picture, ink, threshold / 100.0, thin_lines);
  if (traced.cells.line.size() != static_cast<size_t>(mkpic::kCellCount)) std::abort();
  mkpic::clean_lines(traced.cells, traced.crossed, speck, stroke);
  mkpic::Findings found = mkpic::check(traced.cells, min_region);
  if (!found.leaks.empty() && stroke > 0) {
    mkpic::close_gaps(traced.cells, found.marks);
    found = mkpic::check(traced.cells, min_region);
  }
  const tools::IndexedImage shown = mkpic::preview(traced.cells, found);
  if (shown.pixels.size() != static_cast<size_t>(shown.width) * shown.height) std::abort();
  mkpic::judge_page(traced.cells, traced.placed, min_region);
  const mkpic::Encoded encoded = mkpic::encode_drawing(traced.cells);
  if (encoded.bytes.size() % mkpic::kRecordBytes != 0) std::abort();
  if (encoded.bytes.size() > static_cast<size_t>(mkpic::kMaxRecords * mkpic::kRecordBytes))
    std::abort();
  return 0;
}
