// mkpic on the raw pixels of a small picture: two bytes give its width and height (1 to
// 64), the rest its RGBA pixels, repeated to fill it, and the options.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/png_file.h"
#include "mkpic/checks.h"
#include "mkpic/cleanup.h"
#include "mkpic/drawing_file.h"
#include "mkpic/preview.h"
#include "mkpic/trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kLargestSide = 64;
  if (size < 8) return -1;
  tools::RgbaImage picture;
  picture.width = data[0] % kLargestSide + 1;
  picture.height = data[1] % kLargestSide + 1;
  const auto ink = static_cast<mkpic::Ink>(data[2] % 4);
  const int threshold = data[3] % 100 + 1;
  const int speck = data[4] % 32 + 1;
  const int min_region = data[5] % 64 + 1;
  const uint8_t* pixels = data + 6;
  const size_t given = size - 6;
  picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
  for (size_t i = 0; i < picture.rgba.size(); ++i) picture.rgba[i] = pixels[i % given];

  mkpic::TraceResult traced = mkpic::trace(picture, ink, threshold / 100.0);
  if (traced.cells.line.size() != static_cast<size_t>(mkpic::kCellCount)) std::abort();
  mkpic::remove_specks(traced.cells, speck);
  const mkpic::Findings found = mkpic::check(traced.cells, min_region);
  const tools::IndexedImage shown = mkpic::preview(traced.cells, found);
  if (shown.pixels.size() != static_cast<size_t>(shown.width) * shown.height) std::abort();
  const mkpic::Encoded encoded = mkpic::encode_drawing(traced.cells);
  if (encoded.bytes.size() % mkpic::kRecordBytes != 0) std::abort();
  if (encoded.bytes.size() > static_cast<size_t>(mkpic::kMaxRecords * mkpic::kRecordBytes))
    std::abort();
  return 0;
}
