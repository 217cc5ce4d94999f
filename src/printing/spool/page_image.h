#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics.h"

namespace spool {

// The screen as it stood when a dump began.
struct Screen {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // colour numbers
  std::vector<platform::Rgb> palette;
};

// What goes on the page: RGB pixels, square on paper.
struct PageImage {
  int width = 0, height = 0;
  std::vector<platform::Rgb> pixels;
  bool empty() const { return pixels.empty(); }
};

// The picture in colour on white paper: the square from the screen's top-left corner as wide
// as the dump (its columns are the picture, its right frame line and one beyond, so the
// square is the picture inside its whole frame). Colour 0 is paper, the frame's colour (the
// drawing's lines) black, every other colour as on the screen. Empty when the dump holds no
// band of bit-image graphics.
PageImage colour_picture(const Screen& screen, std::span<const uint8_t> dump);

// The dump as the 9-pin printer prints it, black dots on white at their true shape, cut to
// the part of the paper the print head covered. Empty when it covered none.
PageImage dots_picture(std::span<const uint8_t> dump);

}  // namespace spool
