#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

// The dots of a dump as the 9-pin printer strikes them, at their true shape, cut to the part
// of the paper the print head covered: rows of `stride` bytes, 1 a dot, 0 paper.
struct Dots {
  int width = 0, height = 0;
  size_t stride = 0;
  const uint8_t* ink = nullptr;
};

// Hands the dump's dots to `take`, valid only during the call; never when the head covered
// no paper. The paper is no larger than the dots need, so a page of them costs little.
void print_dots(std::span<const uint8_t> dump, const std::function<void(const Dots&)>& take);

// The dump as the 9-pin printer prints it, black dots on white. Empty when it covered none.
PageImage dots_picture(std::span<const uint8_t> dump);

}  // namespace spool
