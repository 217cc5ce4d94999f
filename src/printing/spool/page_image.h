#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "formats/indexed_image.h"
#include "platform/host.h"

namespace spool {

// What goes on the page: RGB pixels, square on paper.
struct PageImage {
  int width = 0, height = 0;
  std::vector<platform::Rgb> pixels;
  bool empty() const { return pixels.empty(); }
};

// What a printout in colour needs of the screen, copied as the dump begins: the square from the
// screen's top-left corner that the frame's top and left lines span, so the picture inside its
// whole frame, with the palette. The frame's colour is the corner's.
formats::IndexedImage framed_picture(const platform::Screen& screen);

// The framed picture in colour on white paper: colour 0 is paper, the frame's colour (the
// drawing's lines) black, every other colour as on the screen. Empty when the dump holds no
// band of bit-image graphics.
PageImage colour_picture(const formats::IndexedImage& picture, std::span<const uint8_t> dump);

// The dump as the 9-pin printer prints it, black dots on white at their true shape, cut to
// the part of the paper the print head covered. Empty when it covered none.
PageImage dots_picture(std::span<const uint8_t> dump);

}  // namespace spool
