#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace escp {

// One sheet of paper as the printer leaves it: one byte a pixel, 1 where a dot was struck.
// The pixels are valid only during the call that hands the sheet over.
struct Sheet {
  int width = 0;   // pixels
  int height = 0;  // pixels
  int dpi = 0;     // pixels per inch, the same both ways, so dots keep their true shape
  std::span<const uint8_t> ink;
  // How far right and down from the sheet's top-left corner the head printed graphics on it,
  // dots or not: the part of the sheet a printout covers.
  int used_width = 0, used_height = 0;
  // Rows from this one down hold no dot, so a sheet costs little beyond its dots.
  int blank_from = 1 << 30;
};

// Paper and resolution. The print head's first column stands `left_edge` inches from the
// sheet's left edge, and the first line `top_of_form` inches below its top.
struct Paper {
  double width = 8.5;
  double length = 11.0;
  double left_edge = 0.25;
  double top_of_form = 0.25;
  int dpi = 360;
  // Each dump of the book (its opening ESC "~51", or a reset ESC "@") begins a fresh sheet.
  bool sheet_per_dump = false;
};

// What was made of a stream.
struct Report {
  size_t sheets = 0;    // sheets handed to the caller
  size_t graphics = 0;  // bit-image commands understood
  // How far right of a sheet's left edge and down from its top the head printed graphics,
  // on any sheet, in pixels: paper this large holds every dot.
  int widest = 0, longest = 0;
  std::string stopped;  // empty, or why the stream could not be followed to its end
};

// An Epson ESC/P dot-matrix printer that prints bit images: ESC "*" (modes 0-7 and the
// 24-dot modes 32, 33, 38, 39, 40), ESC K, L, Y, Z, ESC "^", and ESC "." raster graphics;
// line spacing ESC "A" n with ESC "2", ESC "0", ESC "1", ESC "3" n, ESC "+" n; feeds CR,
// LF, FF, VT, ESC J, ESC j; positions ESC "$", ESC "\", BS, HT, the margins ESC l and ESC Q.
// Text is not drawn but moves the head as 10-cpi characters would. Other escape sequences
// of the command set are stepped over with their parameters; an unknown one is stepped over
// as ESC and one byte. Every sheet that holds a dot goes to `on_sheet`, blank ones never;
// without `on_sheet` nothing is drawn and only the report is made. The work grows in step
// with the stream and the sheets it fills.
Report print_stream(std::span<const uint8_t> stream, const Paper& paper,
                    const std::function<void(const Sheet&)>& on_sheet);

}  // namespace escp
