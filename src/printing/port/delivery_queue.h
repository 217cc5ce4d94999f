#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "queue/job_queue.h"

namespace port {

// Hands whole dumps to devices, FIFOs and commands one after the other, in the order they
// were made, on a thread of its own: a slow printer gets every byte at its own pace while
// the book goes on, and no two dumps mix. Used by the port printers.
class DeliveryQueue {
 public:
  struct Job {
    int fd = -1;          // a device or FIFO opened for writing (closed after), or
    std::string command;  // a command for `/bin/sh -c`, the bytes on its standard input
    std::vector<uint8_t> bytes;
  };

  DeliveryQueue();
  // Drops the dumps still waiting and leaves the one under way to finish on its own.
  ~DeliveryQueue() = default;

  // False, and the job dropped, when so many wait that the printer is plainly not printing.
  bool push(Job job);
  // True when nothing waits and nothing is under way; waits at most `limit` for that.
  bool wait_idle(std::chrono::milliseconds limit);

 private:
  printing::JobQueue jobs_;
};

}  // namespace port
