#include "port/delivery_queue.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

extern char** environ;

namespace port {
namespace {

// A child who keeps pressing F9 while the printer is busy loses the printouts past these.
constexpr size_t kMostWaiting = 16;

// A browser build without threads delivers each dump as it comes.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

bool write_all(int fd, const std::vector<uint8_t>& bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const ssize_t written = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += static_cast<size_t>(written);
  }
  return true;
}

// `/bin/sh -c command` reading from `input`, with SIGPIPE at its default as a shell would
// have it. Returns the process id, or -1.
pid_t spawn(const std::string& command, int input) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  sigset_t no_signals, pipe_set;
  sigemptyset(&no_signals);
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &no_signals);
  posix_spawnattr_setsigdefault(&attributes, &pipe_set);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string shell = "/bin/sh", flag = "-c", text = command;
  char* argv[] = {shell.data(), flag.data(), text.data(), nullptr};
  pid_t pid = -1;
  const int result = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return result == 0 ? pid : -1;
}

// One run of the command with the dump on its input, waited for so the next run cannot
// mix its output with this one's.
void run_command(const DeliveryQueue::Job& job) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  const pid_t child = spawn(job.command, ends[0]);
  ::close(ends[0]);
  if (child > 0) write_all(ends[1], job.bytes);
  ::close(ends[1]);
  int status = 0;
  while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

void deliver(const DeliveryQueue::Job& job) {
  if (job.fd >= 0) {
    write_all(job.fd, job.bytes);
    ::close(job.fd);
  } else {
    run_command(job);
  }
}

}  // namespace

// Lives as long as the queue or its thread needs it, whichever is longer.
struct DeliveryQueue::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Job> waiting;
  bool busy = false;
  bool stopping = false;
  bool started = false;

  void work() {
    // A reader that goes away makes a failed write here, never a signal.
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
      deliver(job);
      lock.lock();
      busy = false;
      changed.notify_all();
    }
  }
};

DeliveryQueue::DeliveryQueue() : shared_(std::make_shared<Shared>()) {}

DeliveryQueue::~DeliveryQueue() {
  std::lock_guard lock(shared_->mutex);
  for (const Job& job : shared_->waiting)
    if (job.fd >= 0) ::close(job.fd);
  shared_->waiting.clear();
  shared_->stopping = true;
  shared_->changed.notify_all();
}

bool DeliveryQueue::push(Job job) {
  if (!kThreads) {
    // The browser's devices take every byte at once; there is nothing to wait for.
    deliver(job);
    return true;
  }
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->waiting.size() < kMostWaiting) {
      // The thread starts with the first dump: a book that never prints never has one.
      if (!shared_->started) std::thread([shared = shared_] { shared->work(); }).detach();
      shared_->started = true;
      shared_->waiting.push_back(std::move(job));
      shared_->changed.notify_all();
      return true;
    }
  }
  if (job.fd >= 0) ::close(job.fd);
  return false;
}

bool DeliveryQueue::wait_idle(std::chrono::milliseconds limit) {
  std::unique_lock lock(shared_->mutex);
  return shared_->changed.wait_for(lock, limit,
                                   [&] { return shared_->waiting.empty() && !shared_->busy; });
}

}  // namespace port
