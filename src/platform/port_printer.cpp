#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/device_writer.h"
#include "platform/printer.h"

extern char** environ;

namespace platform {
namespace {

// Room in a pipe for many dumps, so a reader that is slow to start loses nothing; the
// kernel may give less, which is still more than one dump.
constexpr int kPipeRoom = 1 << 20;

// Writes the whole group at once or fails: the descriptor never blocks, and a reader that
// leaves no room is a printer that does not take the output.
bool write_now(int fd, std::span<const uint8_t> group) {
  while (!group.empty()) {
    const ssize_t written = ::write(fd, group.data(), group.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    group = group.subspan(static_cast<size_t>(written));
  }
  return true;
}

// A file or device. A FIFO that nobody reads cannot be opened without waiting, so the open
// does not wait and fails. A regular file takes each group at once; anything else (a printer
// device, a FIFO with a reader) gets the dump through a DeviceWriter at its own pace.
class PathPrinter : public Printer {
 public:
  explicit PathPrinter(std::string path) : path_(std::move(path)) {}
  ~PathPrinter() override { end_dump(); }

  bool begin_dump() override {
    reap();
    const int fd = ::open(path_.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) return false;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
      fd_ = fd;
      return true;
    }
    ::fcntl(fd, F_SETFL, 0);
    ::fcntl(fd, F_SETPIPE_SZ, kPipeRoom);  // does nothing to devices
    writers_.push_back(std::make_unique<DeviceWriter>(fd));
    return true;
  }
  bool take(std::span<const uint8_t> group) override {
    return fd_ >= 0 ? write_now(fd_, group) : writers_.back()->take(group);
  }
  void end_dump() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!writers_.empty()) writers_.back()->close();
  }
  void finish(std::chrono::milliseconds limit) override {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (const auto& writer : writers_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (!writer->wait_done(std::max(left, std::chrono::milliseconds(0)))) break;
    }
    reap();
  }

 private:
  void reap() {
    std::erase_if(writers_, [](const auto& writer) {
      return writer->wait_done(std::chrono::milliseconds(0));
    });
  }

  std::string path_;
  int fd_ = -1;                                         // a regular file during a dump
  std::vector<std::unique_ptr<DeviceWriter>> writers_;  // dumps still going to a device
};

// One run of the command a dump. Its end is never waited for while the book runs: it is
// reaped whenever the printer is next used, and at the end of the run for a little while.
class CommandPrinter : public Printer {
 public:
  explicit CommandPrinter(std::string command) : command_(std::move(command)) {}
  ~CommandPrinter() override { end_dump(); }

  bool begin_dump() override {
    reap();
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    const int child = spawn(ends[0]);
    ::close(ends[0]);
    fd_ = ends[1];
    if (child < 0) return false;
    running_.push_back(child);
    ::fcntl(fd_, F_SETPIPE_SZ, kPipeRoom);
    ::fcntl(fd_, F_SETFL, O_NONBLOCK);
    return true;
  }
  bool take(std::span<const uint8_t> group) override { return write_now(fd_, group); }
  void end_dump() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    reap();
  }
  void finish(std::chrono::milliseconds limit) override {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (reap(); !running_.empty() && std::chrono::steady_clock::now() < deadline; reap()) {
      const timespec pause{0, 10'000'000};
      nanosleep(&pause, nullptr);
    }
  }

 private:
  void reap() {
    std::erase_if(running_, [](int child) {
      int status = 0;
      pid_t done = 0;
      while ((done = ::waitpid(child, &status, WNOHANG)) < 0 && errno == EINTR) {
      }
      return done != 0;
    });
  }

  // `/bin/sh -c command` reading from `input`, with SIGPIPE back to its default as a shell
  // would have it. Returns the process id, or -1.
  int spawn(int input) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    if (posix_spawnattr_init(&attributes) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return -1;
    }
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    sigset_t mask, pipe_set;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    sigemptyset(&pipe_set);
    sigaddset(&pipe_set, SIGPIPE);
    sigdelset(&mask, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setsigdefault(&attributes, &pipe_set);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string shell = "/bin/sh", flag = "-c", text = command_;
    char* argv[] = {shell.data(), flag.data(), text.data(), nullptr};
    pid_t pid = -1;
    const int result = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : -1;
  }

  std::string command_;
  int fd_ = -1;
  std::vector<int> running_;  // commands not reaped yet
};

}  // namespace

std::unique_ptr<Printer> make_port_printer(const std::string& destination) {
  if (!destination.empty() && destination[0] == '|')
    return std::make_unique<CommandPrinter>(destination.substr(1));
  return std::make_unique<PathPrinter>(destination);
}

}  // namespace platform
