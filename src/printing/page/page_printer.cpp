#include "page/page_printer.h"

#include <cstdint>
#include <vector>

#include "formats/indexed_image.h"
#include "spool/page_image.h"

// The page's side, in src/hosts/web/web_library.js: takes a copy of the pixels, 3 bytes each,
// an empty sheet as 0 by 0.
extern "C" void cb_web_printout_sheet(int style, const platform::Rgb* pixels, int width,
                                      int height);

namespace page {
namespace {

// What cb_web_printout_sheet is told it is given; printout.js keeps the same numbers.
enum Style : int { kColour = 0, kDots = 1 };

void hand_over(Style style, const spool::PageImage& image) {
  cb_web_printout_sheet(style, image.pixels.data(), image.width, image.height);
}

class WebPrinter : public platform::Printer {
 public:
  explicit WebPrinter(std::unique_ptr<platform::Printer> device) : device_(std::move(device)) {}

  bool begin_dump(const platform::Screen& screen) override {
    dump_.clear();
    picture_ = spool::framed_picture(screen);
    in_dump_ = device_->begin_dump(screen);
    return in_dump_;
  }
  bool take(std::span<const uint8_t> group) override {
    if (dump_.size() + group.size() > platform::kMostDumpBytes) return false;
    dump_.insert(dump_.end(), group.begin(), group.end());
    return device_->take(group);
  }
  void end_dump() override {
    // A dump the device never took is no printout.
    if (in_dump_) {
      hand_over(kColour, spool::colour_picture(picture_, dump_));
      hand_over(kDots, spool::dots_picture(dump_));
    }
    in_dump_ = false;
    dump_ = {};
    picture_ = {};
    device_->end_dump();
  }
  bool finish(int limit_ms) override { return device_->finish(limit_ms); }

 private:
  std::unique_ptr<platform::Printer> device_;
  std::vector<uint8_t> dump_;
  formats::IndexedImage picture_;
  bool in_dump_ = false;
};

}  // namespace

std::unique_ptr<platform::Printer> make_web_printer(std::unique_ptr<platform::Printer> device) {
  return std::make_unique<WebPrinter>(std::move(device));
}

}  // namespace page
