#include "platform/printer_stream.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

extern char** environ;

namespace platform {
namespace {

// Runs `/bin/sh -c command` reading from `input`; the child gets SIGPIPE back as it would
// from a shell, since an ignored signal stays ignored across exec. Returns the process id,
// or -1.
int spawn_command(const std::string& command, int input) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  sigset_t pipe_set;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &pipe_set);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  std::string shell = "/bin/sh", flag = "-c", text = command;
  char* argv[] = {shell.data(), flag.data(), text.data(), nullptr};
  pid_t pid = -1;
  const int result = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return result == 0 ? pid : -1;
}

}  // namespace

PrinterStream::PrinterStream(std::string destination) : destination_(std::move(destination)) {}

PrinterStream::~PrinterStream() {
  end_dump();
}

void PrinterStream::open_destination() {
  in_dump_ = true;

  if (!is_command()) {
    fd_ = ::open(destination_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    failed_ = fd_ < 0;
    return;
  }
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    failed_ = true;
    return;
  }
  child_ = spawn_command(destination_.substr(1), ends[0]);
  ::close(ends[0]);
  fd_ = ends[1];
  if (child_ < 0) failed_ = true;
}

void PrinterStream::write(std::span<const uint8_t> group) {
  if (!in_dump_) open_destination();
  if (failed_) return;
  while (!group.empty()) {
    const ssize_t written = ::write(fd_, group.data(), group.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failed_ = true;
      return;
    }
    group = group.subspan(static_cast<size_t>(written));
  }
}

void PrinterStream::end_dump() {
  if (!in_dump_) return;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (child_ > 0) {
    int status = 0;
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  child_ = -1;
  failed_ = false;
  in_dump_ = false;
}

}  // namespace platform
