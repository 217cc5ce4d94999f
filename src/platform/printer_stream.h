#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

class Graphics;
class Printer;

// The raw printer device: bytes reach the printer unchanged, in order, with nothing added.
// A dump is everything written from its first byte to end_dump(); the printer is reached
// afresh at each dump's first byte, so one that was off or unplugged is tried again by the
// next dump. No call waits for the machine's printer. Used by the printer dump only; the host
// chooses the printer.
class PrinterStream {
 public:
  // No printer until the host connects one: until then every dump is lost. Each printer is
  // shown `screen` as a dump begins.
  explicit PrinterStream(const Graphics& screen);
  // Leaves printouts still under way; the host calls finish() first to give them time.
  ~PrinterStream();
  PrinterStream(const PrinterStream&) = delete;
  PrinterStream& operator=(const PrinterStream&) = delete;

  // The host puts `printer` at the end of the cable before the run, in place of the one
  // there (whose dump under way ends first).
  void connect(std::unique_ptr<Printer> printer);

  // Hands one group of bytes to the printer before it returns. After a printer that could not
  // be reached or did not take a group, every write does nothing until end_dump(). A command
  // that stops reading is a failed write, never a SIGPIPE.
  void write(std::span<const uint8_t> group);
  // The dump is over: the printer is told so and the failure is cleared.
  void end_dump();
  bool failed() const { return failed_; }
  // The run is ending: waits at most `limit_ms` milliseconds for printouts still under way.
  // False when one is left under way (the printer's finish()). Harmless twice.
  bool finish(int limit_ms);

  // What the host gives printouts at the end of a run.
  static constexpr int kFinishLimitMs = 2000;

 private:
  const Graphics& screen_;
  std::unique_ptr<Printer> printer_;
  bool failed_ = false;
  bool in_dump_ = false;
};

}  // namespace platform
