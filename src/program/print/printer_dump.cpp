#include "print/printer_dump.h"

#include <algorithm>
#include <array>

namespace print {
namespace {

constexpr int kMaxWidth = 640;
constexpr int kBandRows = 8;

constexpr std::array<uint8_t, 4> kPrinterSetup = {0x1B, 0x7E, 0x35, 0x31};
// Line spacing 8/72 inch, the height of one band, then a carriage return.
constexpr std::array<uint8_t, 6> kLineSpacing = {0x1B, 0x41, 0x08, 0x1B, 0x32, 0x0D};
constexpr uint8_t kLineFeed = 0x0A;

}  // namespace

void GRAPHPRT(state::Book& b, int16_t width, int16_t height) {
  const auto& gr = b.gr;
  auto& lst = b.lst;
  const int background = gr.GETBKCOLOR();
  lst.write(kPrinterSetup);
  lst.write(kLineSpacing);

  // The column buffer holds one band of the widest screen; a wider request would leave it.
  const int columns = std::clamp<int>(width, 0, kMaxWidth);
  const std::array<uint8_t, 5> band_header = {0x1B, 0x2A, 0x04, static_cast<uint8_t>(columns % 256),
                                              static_cast<uint8_t>(columns / 256)};
  std::array<uint8_t, kMaxWidth + 1> column_bytes{};
  for (int band_row = 1; band_row <= height; band_row += kBandRows) {
    for (int x = 1; x <= columns; ++x) {
      uint8_t column = 0;
      for (int row = 0; row < kBandRows; ++row) {
        column = static_cast<uint8_t>(column << 1);
        if (gr.GETPIXEL(x, band_row + row) != background) column |= 1;
      }
      column_bytes[x] = column;
    }
    lst.write(band_header);
    for (int x = 1; x <= columns; ++x) lst.write({&column_bytes[x], 1});
    lst.write({&kLineFeed, 1});
  }
  lst.end_dump();
}

}  // namespace print
