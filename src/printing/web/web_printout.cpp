// The page's printout: F9's dump made into the two sheets the page shows, by the same code
// that prints them through the spooler, so the page and the book's printer never differ.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <span>

#include "spool/page_image.h"

// The page's side, in src/hosts/web/web_library.js: takes a copy of the pixels.
extern "C" void cb_web_printout_sheet(int style, const platform::Rgb* pixels, int width,
                                      int height);

namespace {

// What cb_web_printout_sheet is told it is given; printout.js keeps the same numbers.
enum Style : int { kColour = 0, kDots = 1 };

void hand_over(Style style, const spool::PageImage& image) {
  cb_web_printout_sheet(style, image.pixels.data(), image.width, image.height);
}

}  // namespace

// Called by the page (makePrintout in web_pre.js) when a dump has ended, with the dump and the
// screen as it was shown (colour numbers row by row, and 3 bytes a colour); both sheets come back
// before it returns, an empty one as 0 by 0. It never waits, so the book's paused thread is left
// alone.
extern "C" EMSCRIPTEN_KEEPALIVE void cb_web_printout(const uint8_t* dump, int dump_size,
                                                     const uint8_t* pixels, int width, int height,
                                                     const uint8_t* rgb, int colours) {
  const std::span<const uint8_t> bytes(dump, static_cast<size_t>(dump_size));
  spool::Screen screen;
  screen.width = width;
  screen.height = height;
  screen.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
  for (int i = 0; i < colours; ++i)
    screen.palette.push_back({rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]});
  hand_over(kColour, spool::colour_picture(screen, bytes));
  hand_over(kDots, spool::dots_picture(bytes));
}
