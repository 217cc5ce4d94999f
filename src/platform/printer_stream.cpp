#include "platform/printer_stream.h"

#include <utility>

namespace platform {

PrinterStream::PrinterStream(const std::string& destination)
    : printer_(make_port_printer(destination)) {}

PrinterStream::PrinterStream(std::unique_ptr<Printer> printer) : printer_(std::move(printer)) {}

PrinterStream::~PrinterStream() {
  end_dump();
}

void PrinterStream::write(std::span<const uint8_t> group) {
  if (!in_dump_) {
    in_dump_ = true;
    failed_ = !printer_->begin_dump();
  }
  if (failed_ || group.empty()) return;
  failed_ = !printer_->take(group);
}

void PrinterStream::end_dump() {
  if (!in_dump_) return;
  printer_->end_dump();
  failed_ = false;
  in_dump_ = false;
}

void PrinterStream::finish(std::chrono::milliseconds limit) {
  end_dump();
  printer_->finish(limit);
}

}  // namespace platform
