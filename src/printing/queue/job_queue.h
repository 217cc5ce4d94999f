#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace printing {

// Runs jobs one after the other, in the order they were given, on a thread of its own that
// starts with the first job: a slow printer, spooler or bus gets its time while the book goes
// on. The thread is never joined: a job still under way when the queue goes is left to end on
// its own, or with the process, so a job may use only what it holds itself. Used by the
// printers and the desktop notifier.
class JobQueue {
 public:
  using Job = std::function<void()>;

  explicit JobQueue(size_t most_waiting);
  // Drops the jobs still waiting and leaves the one under way.
  ~JobQueue();
  JobQueue(const JobQueue&) = delete;
  JobQueue& operator=(const JobQueue&) = delete;

  // False, and the job dropped, when `most_waiting` jobs wait already.
  bool push(Job job);
  // True when nothing waits and nothing is under way; waits at most `limit` for that.
  bool wait_idle(std::chrono::milliseconds limit);
  // Drops the jobs still waiting: how many were dropped, with the one under way.
  size_t abandon();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  const size_t most_waiting_;
};

}  // namespace printing
