/*
 * Groups writes into dumps: the first write() opens one on the connected printer, and end_dump()
 * closes it and clears the failure.
 */
#include "platform/printer_stream.h"

#include <utility>

#include "platform/graphics.h"
#include "platform/printer.h"

namespace platform {

// Here, where Printer is whole, for the unique_ptr.
PrinterStream::PrinterStream(const Graphics& screen) : screen_(screen) {}
PrinterStream::~PrinterStream() {
  end_dump();
}

void PrinterStream::connect(std::unique_ptr<Printer> printer) {
  // Must come before the swap, or the new printer would be handed groups of a dump it never began.
  end_dump();
  printer_ = std::move(printer);
}

void PrinterStream::write(std::span<const uint8_t> group) {
  if (!in_dump_) {
    in_dump_ = true;
    failed_ = printer_ == nullptr || !printer_->begin_dump(screen_.screen());
  }
  // An empty group still begins a dump, but isn't passed on.
  if (failed_ || group.empty()) return;
  failed_ = !printer_->take(group);
}

void PrinterStream::end_dump() {
  if (!in_dump_) return;
  if (printer_ != nullptr) printer_->end_dump();
  failed_ = false;
  in_dump_ = false;
}

bool PrinterStream::finish(int limit_ms) {
  end_dump();
  return printer_ == nullptr || printer_->finish(limit_ms);
}

}  // namespace platform
