#include "platform/printer_stream.h"

#include <pthread.h>
#include <signal.h>

#include <utility>

namespace platform {
namespace {

sigset_t sigpipe_only() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  return set;
}

}  // namespace

PrinterStream::PrinterStream(const std::string& destination)
    : printer_(make_port_printer(destination)) {}

PrinterStream::PrinterStream(std::unique_ptr<Printer> printer) : printer_(std::move(printer)) {}

PrinterStream::~PrinterStream() {
  end_dump();
}

void PrinterStream::begin_dump() {
  in_dump_ = true;
  const sigset_t pipe_set = sigpipe_only();
  sigset_t old_mask, pending;
  sigpending(&pending);
  pthread_sigmask(SIG_BLOCK, &pipe_set, &old_mask);
  sigpipe_was_blocked_ = sigismember(&old_mask, SIGPIPE) == 1;
  sigpipe_was_pending_ = sigismember(&pending, SIGPIPE) == 1;
  failed_ = !printer_->begin_dump();
}

void PrinterStream::write(std::span<const uint8_t> group) {
  if (!in_dump_) begin_dump();
  if (failed_ || group.empty()) return;
  failed_ = !printer_->take(group);
}

void PrinterStream::end_dump() {
  if (!in_dump_) return;
  printer_->end_dump();
  // A SIGPIPE this dump raised is taken back before the signal is let through again.
  const sigset_t pipe_set = sigpipe_only();
  sigset_t pending;
  sigpending(&pending);
  if (!sigpipe_was_pending_ && sigismember(&pending, SIGPIPE) == 1) {
    const timespec no_wait{};
    sigtimedwait(&pipe_set, nullptr, &no_wait);
  }
  if (!sigpipe_was_blocked_) pthread_sigmask(SIG_UNBLOCK, &pipe_set, nullptr);
  failed_ = false;
  in_dump_ = false;
}

void PrinterStream::finish(std::chrono::milliseconds limit) {
  end_dump();
  printer_->finish(limit);
}

}  // namespace platform
