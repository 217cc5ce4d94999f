// mkpic on the raw pixels of a small picture, through every step from the trace to the
// drawing file and its previews. Six bytes choose the picture's width and height (1 to 64), the
// ink, the threshold (or the thin-line trace), the speck size, the stroke and the smallest region;
// the rest are its RGBA pixels, repeated to fill it.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/png_file.h"
#include "mkpic/drawing_file.h"
#include "mkpic/make_page.h"
#include "mkpic/preview.h"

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

  const mkpic::PageOptions options{.ink = ink,
                                   .threshold = threshold,
                                   .threshold_given = !thin_lines,
                                   .stroke = stroke,
                                   .speck = speck,
                                   .min_region = min_region,
                                   .force = data[5] >= 128};
  const mkpic::Page page = mkpic::make_page(picture, "fuzz", options);
  if (!page.traced) return 0;
  if (page.cells.line.size() != static_cast<size_t>(mkpic::kCellCount)) std::abort();
  for (const tools::IndexedImage& shown :
       {mkpic::preview(page.cells, page.found), mkpic::regions_picture(page.cells)}) {
    if (shown.pixels.size() != static_cast<size_t>(shown.width) * shown.height) std::abort();
  }
  if (page.bytes.size() % mkpic::kRecordBytes != 0) std::abort();
  if (page.bytes.size() > static_cast<size_t>(mkpic::kMaxRecords * mkpic::kRecordBytes))
    std::abort();
  return 0;
}
