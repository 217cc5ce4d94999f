// escp2png's stream reader: any bytes as a printer stream. The first byte picks the
// resolution, so small and fine sheets are both tried.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "escp/escp_printer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kResolutions[] = {72, 180, 360};
  if (size == 0) return 0;
  escp::Paper paper;
  paper.dpi = kResolutions[data[0] % 3];
  size_t inked = 0;
  const escp::Report report =
      escp::print_stream(std::span(data + 1, size - 1), paper, [&](const escp::Sheet& sheet) {
        if (sheet.dpi != paper.dpi || sheet.width <= 0 || sheet.height <= 0 ||
            sheet.ink.size() != static_cast<size_t>(sheet.width) * sheet.height)
          std::abort();
        for (const uint8_t dot : sheet.ink) inked += dot;
      });
  if (report.sheets > size) std::abort();  // never more sheets than bytes
  return static_cast<int>(inked & 0);
}
