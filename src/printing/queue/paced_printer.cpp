/*
 * Measures the pause on the steady clock from the start of the last dump the wrapped printer
 * accepted: begin_dump turns a newer one away or passes it on and notes its time. The other calls
 * go straight through, except that end_dump is held back when no dump was begun.
 */
#include "queue/paced_printer.h"

namespace printing {
namespace {

using Clock = std::chrono::steady_clock;

class PacedPrinter : public platform::Printer {
 public:
  PacedPrinter(std::unique_ptr<platform::Printer> printer, std::chrono::milliseconds pause,
               std::function<void(int)> too_soon)
      : printer_(std::move(printer)), pause_(pause), too_soon_(std::move(too_soon)) {}

  bool begin_dump(const platform::Screen& screen) override {
    const Clock::time_point now = Clock::now();
    // Until a dump has been accepted last_taken_ holds no real time, so the first one skips the
    // comparison.
    if (taken_once_ && now < last_taken_ + pause_) {
      // Rounded up, so the count told is at least 1: with a pause of 10 s and 7.2 s gone, the 2.8
      // s left become 3.
      const auto left = std::chrono::ceil<std::chrono::seconds>(last_taken_ + pause_ - now);
      if (too_soon_) too_soon_(static_cast<int>(left.count()));
      return false;
    }
    if (!printer_->begin_dump(screen)) return false;
    in_dump_ = true;
    // Noted only after the printer accepted, so a refused dump does not restart the pause.
    taken_once_ = true;
    last_taken_ = now;
    return true;
  }
  bool take(std::span<const uint8_t> group) override { return printer_->take(group); }
  void end_dump() override {
    // A dump that was not taken never reached the printer, so it has nothing to end.
    if (in_dump_) printer_->end_dump();
    in_dump_ = false;
  }
  bool finish(int limit_ms) override { return printer_->finish(limit_ms); }

 private:
  std::unique_ptr<platform::Printer> printer_;
  const std::chrono::milliseconds pause_;
  const std::function<void(int)> too_soon_;
  bool in_dump_ = false, taken_once_ = false;
  Clock::time_point last_taken_;
};

}  // namespace

std::unique_ptr<platform::Printer> paced(std::unique_ptr<platform::Printer> printer,
                                         std::chrono::milliseconds pause,
                                         std::function<void(int seconds_left)> too_soon) {
  if (pause.count() <= 0) return printer;
  return std::make_unique<PacedPrinter>(std::move(printer), pause, std::move(too_soon));
}

}  // namespace printing
