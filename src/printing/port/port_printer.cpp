#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "port/port_printer.h"

#include "disk/links.h"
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

// How long a dump waits for another book's printout into the same file to end.
constexpr auto kLockWait = std::chrono::seconds(2);
constexpr auto kLockPoll = std::chrono::milliseconds(10);

// Holds the file's exclusive lock, waiting at most kLockWait for it.
class FileLock {
 public:
  explicit FileLock(int fd) : fd_(fd) {
    const auto until = std::chrono::steady_clock::now() + kLockWait;
    while (!(held_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0) && errno != EBADF &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(kLockPoll);
  }
  ~FileLock() {
    if (held_) ::flock(fd_, LOCK_UN);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

// A file or device. A link on the way is followed only where the user made it
// (disk/links.h); another is refused with a line naming it, and the dump is lost. A FIFO that
// nobody reads cannot be opened without waiting, so the open does not wait and the dump is
// lost. A regular file gets each whole dump as it ends, in one append under the file's
// exclusive lock, so two books printing into one file never mix their printouts; anything
// else (a printer device, a FIFO with a reader) gets the dump through the delivery queue.
class PathPrinter : public Printer {
 public:
  PathPrinter(std::string path, Complain complain)
      : path_(std::move(path)), complain_(std::move(complain)) {}
  ~PathPrinter() override { end_dump(); }

  bool begin_dump(const platform::Screen&) override {
    std::string target, refused;
    const int links = disk::follow_own_links(path_, target, refused);
    if (links != 0) {
      if (links == EPERM && complain_)
        complain_("the printout is not written through " + refused +
                  ": it is a link that another user could have made");
      return false;
    }
    // Only a link the rule allowed is followed; any other in its place is not.
    const int follow = disk::link_is_users_own(path_) ? 0 : O_NOFOLLOW;
    fd_ = ::open(path_.c_str(),
                 O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | follow, 0644);
    if (fd_ < 0) return false;
    struct stat status {};
    regular_ = ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
    if (!regular_) ::fcntl(fd_, F_SETFL, 0);  // the delivery thread may wait, the book not
    return true;
  }
  bool take(std::span<const uint8_t> group) override { return dump_.take(group); }
  void end_dump() override {
    if (fd_ < 0) return;
    if (regular_) {
      append_whole(dump_.release());
      ::close(fd_);
    } else {
      queue_.push({fd_, {}, dump_.release()});
    }
    fd_ = -1;
  }
  bool finish(int limit_ms) override {
    return queue_.wait_idle(std::chrono::milliseconds(limit_ms));
  }

 private:
  void append_whole(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return;
    const FileLock lock(fd_);
    if (!lock.held()) return;  // another printout holds the file for too long: this one is lost
    std::span<const uint8_t> rest(bytes);
    while (!rest.empty()) {
      const ssize_t written = ::write(fd_, rest.data(), rest.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return;
      rest = rest.subspan(static_cast<size_t>(written));
    }
  }

  std::string path_;
  Complain complain_;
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

std::unique_ptr<Printer> make_port_printer(const std::string& destination, Complain complain) {
  if (!destination.empty() && destination[0] == '|')
    return std::make_unique<CommandPrinter>(destination.substr(1));
  return std::make_unique<PathPrinter>(destination, std::move(complain));
}

}  // namespace port
