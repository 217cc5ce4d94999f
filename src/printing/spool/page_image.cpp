#include "spool/page_image.h"

#include <algorithm>

#include "escp/escp_printer.h"

namespace spool {
namespace {

constexpr platform::Rgb kPaper{0xFF, 0xFF, 0xFF};
constexpr platform::Rgb kInk{0x00, 0x00, 0x00};
// Fine enough that no dot of the 9-pin printer changes its shape on the page.
constexpr int kDotsDpi = 360;

// Whether the dump prints a band of bit-image graphics (ESC "*").
bool has_band(std::span<const uint8_t> dump) {
  for (size_t at = 0; at + 1 < dump.size(); ++at) {
    if (dump[at] == 0x1B && dump[at + 1] == '*') return true;
  }
  return false;
}

}  // namespace

formats::IndexedImage framed_picture(const platform::Screen& screen) {
  formats::IndexedImage picture;
  if (screen.width <= 0 || screen.height <= 0 ||
      screen.pixels.size() < static_cast<size_t>(screen.width) * screen.height)
    return picture;
  const auto at = [&](int x, int y) {
    return screen.pixels[static_cast<size_t>(y) * screen.width + x];
  };
  // The cursor and the colouring never reach row 0 or column 0: they hold only the frame, and
  // where the top and the left line end, whatever lies beyond begins.
  const uint8_t frame = at(0, 0);
  int across = 1, down = 1;
  while (across < screen.width && at(across, 0) == frame) ++across;
  while (down < screen.height && at(0, down) == frame) ++down;
  const int side = std::min(across, down);
  picture.width = picture.height = side;
  picture.pixels.resize(static_cast<size_t>(side) * side);
  for (int y = 0; y < side; ++y) {
    const uint8_t* row = &screen.pixels[static_cast<size_t>(y) * screen.width];
    std::copy(row, row + side, &picture.pixels[static_cast<size_t>(y) * side]);
  }
  picture.palette.assign(screen.palette.begin(), screen.palette.end());
  return picture;
}

PageImage colour_picture(const formats::IndexedImage& picture, std::span<const uint8_t> dump) {
  PageImage image;
  const int side = std::min(picture.width, picture.height);
  if (side <= 0 || !has_band(dump)) return image;
  image.width = image.height = side;
  image.pixels.resize(static_cast<size_t>(side) * side);
  const auto at = [&](int x, int y) {
    return picture.pixels[static_cast<size_t>(y) * picture.width + x];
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
        pixel = colour < picture.palette.size() ? picture.palette[colour] : kInk;
    }
  }
  return image;
}

void print_dots(std::span<const uint8_t> dump, const std::function<void(const Dots&)>& take) {
  // The head starts at the paper's corner. The first pass only measures, on paper larger than
  // any dump of the book; the second prints on paper just large enough.
  escp::Paper paper;
  paper.width = 11;
  paper.length = 12;
  paper.left_edge = 0;
  paper.top_of_form = 0;
  paper.dpi = kDotsDpi;
  const escp::Report reach = escp::print_stream(dump, paper, nullptr);
  if (reach.widest <= 0 || reach.longest <= 0) return;
  paper.width = static_cast<double>(reach.widest + 1) / kDotsDpi;
  paper.length = static_cast<double>(reach.longest + kDotsDpi / 8) / kDotsDpi;
  bool taken = false;
  escp::print_stream(dump, paper, [&](const escp::Sheet& sheet) {
    if (taken) return;
    taken = true;
    take({sheet.used_width, sheet.used_height, static_cast<size_t>(sheet.width), sheet.ink.data()});
  });
}

PageImage dots_picture(std::span<const uint8_t> dump) {
  PageImage image;
  print_dots(dump, [&](const Dots& dots) {
    image.width = dots.width;
    image.height = dots.height;
    image.pixels.resize(static_cast<size_t>(dots.width) * dots.height);
    for (int y = 0; y < dots.height; ++y) {
      const uint8_t* ink = dots.ink + static_cast<size_t>(y) * dots.stride;
      for (int x = 0; x < dots.width; ++x)
        image.pixels[static_cast<size_t>(y) * dots.width + x] = ink[x] ? kInk : kPaper;
    }
  });
  return image;
}

}  // namespace spool
