/*
 * Queues bytes in memory shared with a detached thread, which writes them to a descriptor in
 * order. Taking a group only appends it under the mutex, and the thread writes with the mutex
 * released, so a slow device does not hold up the caller. Closing lets the thread drain the queue
 * before it closes the descriptor and reports done.
 */
#include "platform/device_writer.h"

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Many dumps of the widest screen: a device further behind than this is not printing.
constexpr size_t kMostWaiting = size_t{1} << 20;

}  // namespace

// Lives as long as the thread or the writer needs it, whichever is longer.
struct DeviceWriter::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<uint8_t> waiting;
  bool closing = false;
  bool failed = false;
  bool done = false;
  int fd = -1;
};

void DeviceWriter::write_out(const std::shared_ptr<Shared>& shared) {
  std::vector<uint8_t> bytes;
  std::unique_lock lock(shared->mutex);
  for (;;) {
    shared->changed.wait(lock, [&] { return shared->closing || !shared->waiting.empty(); });
    // Empty here means closing with nothing left; bytes queued before close() are still written.
    if (shared->waiting.empty()) break;
    bytes.swap(shared->waiting);
    lock.unlock();
    bool ok = true;
    for (size_t at = 0; ok && at < bytes.size();) {
      const ssize_t written = ::write(shared->fd, bytes.data() + at, bytes.size() - at);
      if (written < 0 && errno == EINTR) continue;
      // A write of zero bytes counts as failure, or this loop could spin without advancing.
      ok = written > 0;
      if (ok) at += static_cast<size_t>(written);
    }
    bytes.clear();
    lock.lock();
    if (!ok) {
      shared->failed = true;
      break;
    }
  }
  shared->waiting.clear();
  ::close(shared->fd);
  shared->done = true;
  shared->changed.notify_all();
}

DeviceWriter::DeviceWriter(int fd) : shared_(std::make_shared<Shared>()) {
  shared_->fd = fd;
  std::thread([shared = shared_] { write_out(shared); }).detach();
}

DeviceWriter::~DeviceWriter() {
  close();
}

bool DeviceWriter::take(std::span<const uint8_t> group) {
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->failed || shared_->closing) return false;
    // With 1,048,000 bytes waiting, 576 more fit and 577 fail; bytes already swapped out are not
    // counted.
    if (shared_->waiting.size() + group.size() > kMostWaiting) {
      shared_->failed = true;
      return false;
    }
    shared_->waiting.insert(shared_->waiting.end(), group.begin(), group.end());
  }
  shared_->changed.notify_all();
  return true;
}

void DeviceWriter::close() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->closing = true;
  }
  shared_->changed.notify_all();
}

// Without close() first, only a failed write ends this wait before the limit.
bool DeviceWriter::wait_done(std::chrono::milliseconds limit) {
  std::unique_lock lock(shared_->mutex);
  return shared_->changed.wait_for(lock, limit, [&] { return shared_->done; });
}

}  // namespace platform
