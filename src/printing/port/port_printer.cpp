#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "port/port_printer.h"

#include "port/delivery_queue.h"

namespace port {

using platform::kMostDumpBytes;
using platform::Printer;

namespace {

// Collects a dump for the delivery queue.
class QueuedDump {
 public:
  bool take(std::span<const uint8_t> group) {
    if (bytes_.size() + group.size() > kMostDumpBytes) return false;
    bytes_.insert(bytes_.end(), group.begin(), group.end());
    return true;
  }
  std::vector<uint8_t> release() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// A file or device. A FIFO that nobody reads cannot be opened without waiting, so the open
// does not wait and the dump is lost. A regular file takes each group at once; anything else
// (a printer device, a FIFO with a reader) gets the dump through the delivery queue.
class PathPrinter : public Printer {
 public:
  explicit PathPrinter(std::string path) : path_(std::move(path)) {}
  ~PathPrinter() override { end_dump(); }

  bool begin_dump(const platform::Screen&) override {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                 0644);
    if (fd_ < 0) return false;
    struct stat status {};
    regular_ = ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
    if (!regular_) ::fcntl(fd_, F_SETFL, 0);  // the delivery thread may wait, the book not
    return true;
  }
  bool take(std::span<const uint8_t> group) override {
    if (!regular_) return dump_.take(group);
    while (!group.empty()) {
      const ssize_t written = ::write(fd_, group.data(), group.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      group = group.subspan(static_cast<size_t>(written));
    }
    return true;
  }
  void end_dump() override {
    if (fd_ < 0) return;
    if (regular_)
      ::close(fd_);
    else
      queue_.push({fd_, {}, dump_.release()});
    fd_ = -1;
  }
  bool finish(int limit_ms) override {
    return queue_.wait_idle(std::chrono::milliseconds(limit_ms));
  }

 private:
  std::string path_;
  int fd_ = -1;  // during a dump
  bool regular_ = false;
  QueuedDump dump_;
  DeliveryQueue queue_;
};

// One run of the command a dump, each run after the one before has ended.
class CommandPrinter : public Printer {
 public:
  explicit CommandPrinter(std::string command) : command_(std::move(command)) {}

  bool begin_dump(const platform::Screen&) override { return true; }
  bool take(std::span<const uint8_t> group) override { return dump_.take(group); }
  void end_dump() override { queue_.push({-1, command_, dump_.release()}); }
  bool finish(int limit_ms) override {
    return queue_.wait_idle(std::chrono::milliseconds(limit_ms));
  }

 private:
  std::string command_;
  QueuedDump dump_;
  DeliveryQueue queue_;
};

}  // namespace

std::unique_ptr<Printer> make_port_printer(const std::string& destination) {
  if (!destination.empty() && destination[0] == '|')
    return std::make_unique<CommandPrinter>(destination.substr(1));
  return std::make_unique<PathPrinter>(destination);
}

}  // namespace port
