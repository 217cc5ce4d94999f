#include "platform/printer_stream.h"

#include "platform/graphics.h"
#include "platform/printer.h"

namespace platform {

PrinterStream::~PrinterStream() {
  end_dump();
  delete printer_;
}

void PrinterStream::adopt(Printer* printer) {
  end_dump();
  delete printer_;
  printer_ = printer;
}

void PrinterStream::write(std::span<const uint8_t> group) {
  if (!in_dump_) {
    in_dump_ = true;
    failed_ = printer_ == nullptr || !printer_->begin_dump(screen_.screen());
  }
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
