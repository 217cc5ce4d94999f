#include "port/delivery_queue.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

extern char** environ;

namespace port {
namespace {

// A child who keeps pressing F9 while the printer is busy loses the printouts past these.
constexpr size_t kMostWaiting = 16;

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

// A dump on its way: its device is closed when it has been delivered or dropped.
struct Delivery {
  DeliveryQueue::Job job;
  explicit Delivery(DeliveryQueue::Job taken) : job(std::move(taken)) {}
  ~Delivery() {
    if (job.fd >= 0) ::close(job.fd);
  }
  Delivery(const Delivery&) = delete;
  Delivery& operator=(const Delivery&) = delete;

  void deliver() const {
    if (job.fd >= 0)
      write_all(job.fd, job.bytes);
    else
      run_command(job);
  }
};

}  // namespace

DeliveryQueue::DeliveryQueue() : jobs_(kMostWaiting) {}

bool DeliveryQueue::push(Job job) {
  auto delivery = std::make_shared<Delivery>(std::move(job));
  return jobs_.push([delivery] { delivery->deliver(); });
}

bool DeliveryQueue::wait_idle(std::chrono::milliseconds limit) {
  return jobs_.wait_idle(limit);
}

}  // namespace port
