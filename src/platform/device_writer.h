#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

// Hands one dump to a device or FIFO on a thread of its own: a real printer takes its bytes
// at its own pace, in order and whole, while the book goes on at once. Made by the path
// printer for each dump that goes to something other than a regular file.
class DeviceWriter {
 public:
  // Takes over `fd`, which blocks on writes; closes it when the dump is written or lost.
  explicit DeviceWriter(int fd);
  // Leaves the thread to finish on its own.
  ~DeviceWriter();
  DeviceWriter(const DeviceWriter&) = delete;
  DeviceWriter& operator=(const DeviceWriter&) = delete;

  // False once a write has failed, or when the device is so far behind that the dump would
  // not fit the room kept for it.
  bool take(std::span<const uint8_t> group);
  // Nothing more comes: the thread writes what it holds, then closes the device.
  void close();
  // True when everything is written or lost and the device is closed; waits at most `limit`.
  bool wait_done(std::chrono::milliseconds limit);

 private:
  struct Shared;
  static void write_out(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
};

}  // namespace platform
