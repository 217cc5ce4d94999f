#include "spool/page_image.h"

#include <algorithm>

#include "escp/escp_printer.h"

namespace spool {
namespace {

constexpr platform::Rgb kPaper{0xFF, 0xFF, 0xFF};
constexpr platform::Rgb kInk{0x00, 0x00, 0x00};
// Fine enough that no dot of the 9-pin printer changes its shape on the page.
constexpr int kDotsDpi = 360;

// The column count of the dump's first band (ESC "*" m nL nH), 0 when it has none.
int dump_width(std::span<const uint8_t> dump) {
  for (size_t at = 0; at + 5 <= dump.size(); ++at) {
    if (dump[at] == 0x1B && dump[at + 1] == '*') return dump[at + 3] + 256 * dump[at + 4];
  }
  return 0;
}

}  // namespace

PageImage colour_picture(const Screen& screen, std::span<const uint8_t> dump) {
  const int side = std::min({dump_width(dump), screen.width, screen.height});
  PageImage image;
  if (side <= 0) return image;
  image.width = image.height = side;
  image.pixels.resize(static_cast<size_t>(side) * side);
  const auto at = [&](int x, int y) {
    return screen.pixels[static_cast<size_t>(y) * screen.width + x];
  };
  const uint8_t frame = at(0, 0);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const uint8_t colour = at(x, y);
      platform::Rgb& pixel = image.pixels[static_cast<size_t>(y) * side + x];
      if (colour == 0)
        pixel = kPaper;
      else if (colour == frame)
        pixel = kInk;
      else
        pixel = colour < screen.palette.size() ? screen.palette[colour] : kInk;
    }
  }
  return image;
}

PageImage dots_picture(std::span<const uint8_t> dump) {
  // One sheet larger than any dump of the book, the head starting at its corner.
  escp::Paper paper;
  paper.width = 11;
  paper.length = 12;
  paper.left_edge = 0;
  paper.top_of_form = 0;
  paper.dpi = kDotsDpi;
  PageImage image;
  escp::print_stream(dump, paper, [&](const escp::Sheet& sheet) {
    if (!image.empty()) return;
    image.width = sheet.used_width;
    image.height = sheet.used_height;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
      const uint8_t* ink = &sheet.ink[static_cast<size_t>(y) * sheet.width];
      for (int x = 0; x < image.width; ++x)
        image.pixels[static_cast<size_t>(y) * image.width + x] = ink[x] ? kInk : kPaper;
    }
  });
  return image;
}

}  // namespace spool
