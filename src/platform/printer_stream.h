#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

// The raw printer device: bytes reach the destination unchanged, in order, with nothing
// added. The destination is a path (file or device; bytes appended, the file created at
// the first byte) or "|COMMAND" (one run of `/bin/sh -c COMMAND` per dump, bytes on its
// standard input). A dump is everything written from its first byte to end_dump(): the
// destination is opened at that first byte and closed by end_dump(), so a printer that was
// off or unplugged is tried afresh by the next dump. Used by the printer dump only.
class PrinterStream {
 public:
  explicit PrinterStream(std::string destination);
  ~PrinterStream();
  PrinterStream(const PrinterStream&) = delete;
  PrinterStream& operator=(const PrinterStream&) = delete;

  // Hands one group of bytes to the destination (the kernel has them) before it returns.
  // After a failed open or write, every write does nothing until end_dump(). A command
  // that stops reading is a failed write: the process that runs the PC ignores SIGPIPE.
  void write(std::span<const uint8_t> group);
  // The dump is over: the destination is closed, a command's run is waited for, and the
  // failure is cleared.
  void end_dump();
  bool failed() const { return failed_; }

 private:
  void open_destination();
  bool is_command() const { return !destination_.empty() && destination_[0] == '|'; }

  std::string destination_;
  int fd_ = -1;
  int child_ = -1;  // process id of a running command
  bool failed_ = false;
  bool in_dump_ = false;
};

}  // namespace platform
