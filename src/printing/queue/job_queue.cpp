#include "queue/job_queue.h"

#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace printing {
namespace {

// A browser build without threads runs each job as it comes.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

}  // namespace

// Lives as long as the queue or its thread needs it, whichever is longer.
struct JobQueue::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Job> waiting;
  bool busy = false;
  bool stopping = false;
  bool started = false;

  void work() {
    // A reader or a spooler that goes away makes a failed write here, never a signal.
    sigset_t pipe_set;
    sigemptyset(&pipe_set);
    sigaddset(&pipe_set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_set, nullptr);
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stopping || !waiting.empty(); });
      if (waiting.empty()) return;
      Job job = std::move(waiting.front());
      waiting.pop_front();
      busy = true;
      lock.unlock();
      job();
      job = nullptr;  // what it held goes before the queue is seen idle
      lock.lock();
      busy = false;
      changed.notify_all();
    }
  }
};

JobQueue::JobQueue(size_t most_waiting)
    : shared_(std::make_shared<Shared>()), most_waiting_(most_waiting) {}

JobQueue::~JobQueue() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(shared_->mutex);
    dropped.swap(shared_->waiting);
    shared_->stopping = true;
  }
  shared_->changed.notify_all();
}

bool JobQueue::push(Job job) {
  if (!kThreads) {
    job();
    return true;
  }
  std::lock_guard lock(shared_->mutex);
  if (shared_->waiting.size() >= most_waiting_) return false;
  // The thread starts with the first job: a book that never prints never has one.
  if (!shared_->started) std::thread([shared = shared_] { shared->work(); }).detach();
  shared_->started = true;
  shared_->waiting.push_back(std::move(job));
  shared_->changed.notify_all();
  return true;
}

bool JobQueue::wait_idle(std::chrono::milliseconds limit) {
  std::unique_lock lock(shared_->mutex);
  return shared_->changed.wait_for(lock, limit,
                                   [&] { return shared_->waiting.empty() && !shared_->busy; });
}

size_t JobQueue::abandon() {
  std::deque<Job> dropped;
  std::lock_guard lock(shared_->mutex);
  dropped.swap(shared_->waiting);
  return dropped.size() + (shared_->busy ? 1 : 0);
}

}  // namespace printing
