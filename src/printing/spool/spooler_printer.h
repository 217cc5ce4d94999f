#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics.h"
#include "platform/printer.h"
#include "spool/page_image.h"

namespace spool {

enum class Style {
  colour,  // the picture as the screen showed it, on white paper
  dots,    // the dots the 9-pin printer would have printed
};

// The printer inside the book for today's printers: each dump becomes one print job of one
// PDF page on a queue of the machine's spooler (CUPS). The dump's bytes are taken at once;
// the page is made and handed to the spooler on a thread of its own, so the book never waits
// for it. A dump the spooler does not take (no spooler, no such queue, a job refused or not
// accepted within kJobLimit) is lost, with one line through `complain`, which this thread
// calls.
class SpoolerPrinter : public platform::Printer {
 public:
  // `queue` empty: the spooler's default queue. The screen is read at each dump's start.
  SpoolerPrinter(std::string queue, Style style, const platform::Graphics& screen,
                 std::function<void(const std::string&)> complain);
  ~SpoolerPrinter() override;
  SpoolerPrinter(const SpoolerPrinter&) = delete;
  SpoolerPrinter& operator=(const SpoolerPrinter&) = delete;

  bool begin_dump() override;
  bool take(std::span<const uint8_t> group) override;
  void end_dump() override;
  // Printouts not accepted by then are given up, with one line for them.
  void finish(int limit_ms) override;

  static constexpr std::chrono::seconds kJobLimit{5};

 private:
  struct Dump {
    std::vector<uint8_t> bytes;
    Screen screen;
  };

  void work();
  void print(const Dump& dump);

  const std::string queue_;
  const Style style_;
  const platform::Graphics& graphics_;
  const std::function<void(const std::string&)> complain_;

  Dump current_;
  bool current_lost_ = false;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Dump> waiting_;
  bool busy_ = false;
  int cancel_ = 0;  // libcups looks at it while it waits; set under the mutex
  std::thread worker_;
};

}  // namespace spool
