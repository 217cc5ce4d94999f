#include "signals/ending_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace host::ending_signals {
namespace {

// A handler may touch only these: a lock-free flag and the write end of a pipe.
std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
int g_pipe[2] = {-1, -1};

void note(int) {
  const int saved = errno;
  g_requested.store(true, std::memory_order_relaxed);
  // The pipe is never read, so one byte keeps it readable; a full pipe is no matter.
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

void install() {
  if (g_pipe[0] >= 0) return;
  if (::pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) g_pipe[0] = g_pipe[1] = -1;
  struct sigaction action {};
  action.sa_handler = note;
  sigemptyset(&action.sa_mask);
  // Whatever the run is doing when one comes (writing a picture, a printout) goes on.
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

bool requested() {
  return g_requested.load(std::memory_order_relaxed);
}

int descriptor() {
  return g_pipe[0];
}

}  // namespace host::ending_signals
