#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/indexed_image.h"
#include "platform/printer.h"
#include "queue/job_queue.h"
#include "spool/outcome.h"

namespace spool {

enum class Style {
  colour,  // the picture as the screen showed it, on white paper
  dots,    // the dots the 9-pin printer would have printed
};

// The printer inside the book for today's printers: each dump becomes one print job of one
// PDF page on a queue of the machine's spooler (CUPS). The dump's bytes and what the page
// needs of the screen are taken at once; the page is made and handed to the spooler on a
// thread of its own, over one connection kept for the run, so the book never waits for it.
// Every printout's outcome goes to `told`, on that thread (or the book's, for one that could
// not wait); a lost one is the dump lost, nothing more.
class SpoolerPrinter : public platform::Printer {
 public:
  using Told = std::function<void(const Outcome&)>;

  // `queue` empty: the spooler's default queue.
  SpoolerPrinter(std::string queue, Style style, Told told);
  // Leaves a printout still under way to end on its own, told nothing more.
  ~SpoolerPrinter() override;
  SpoolerPrinter(const SpoolerPrinter&) = delete;
  SpoolerPrinter& operator=(const SpoolerPrinter&) = delete;

  bool begin_dump(const platform::Screen& screen) override;
  bool take(std::span<const uint8_t> group) override;
  void end_dump() override;
  // Printouts not accepted by then are given up, with one outcome for them; the thread is
  // left to the end of the process.
  bool finish(int limit_ms) override;

  static constexpr std::chrono::seconds kJobLimit{5};

 private:
  struct Dump {
    std::vector<uint8_t> bytes;
    formats::IndexedImage picture;  // the colour style's
  };
  struct Session;

  const std::string queue_;
  const Style style_;
  std::shared_ptr<Session> session_;
  Dump current_;
  bool current_lost_ = false;
  printing::JobQueue jobs_;
};

}  // namespace spool
