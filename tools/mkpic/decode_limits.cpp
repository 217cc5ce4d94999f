/*
 * Runs a picture decoder in a forked child, so that a crash, a huge allocation or an endless loop
 * there ends the child and not the tool. The child limits itself, decodes and sends its report
 * through one pipe, while its standard error goes into a second. The parent drains both pipes
 * until they close and only then reaps the child, since a child blocked on a full pipe would never
 * exit. How the child ended is judged before its report is unpacked.
 */
#include "mkpic/decode_limits.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <vector>

#include "mkpic/picture_file.h"

// AddressSanitizer reserves terabytes of address space before main, so a limit on the
// address space would stop every decoder there; the child's resident memory is watched
// instead.
#if defined(__SANITIZE_ADDRESS__)
#define MKPIC_WATCH_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Asked in an #if of its own, as a compiler without __has_feature could not parse the call on the
// line that tests for it.
#define MKPIC_WATCH_MEMORY 1
#endif
#endif
#ifndef MKPIC_WATCH_MEMORY
#define MKPIC_WATCH_MEMORY 0
#endif

namespace mkpic {
namespace {

// The 32-bit base type makes Header four equal fields without padding, so it can cross the pipe as
// raw bytes.
enum class Outcome : uint32_t { decoded, refused, too_costly };

// What the child writes before the message's bytes and the picture's.
struct Header {
  Outcome outcome = Outcome::refused;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t message_bytes = 0;
};

constexpr size_t kMostMessageBytes = 4096;
constexpr size_t kMostComplaintBytes = 64 * 1024;

// A pipe may take fewer bytes than offered, so the rest is offered again until nothing is left; an
// interrupted call is simply repeated.
bool write_all(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t done = ::write(fd, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

void limit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit wanted{soft, hard};
  setrlimit(resource, &wanted);
}

// The decoder's processor-time limit: the tool's own, or a lower one it was started under
// (ulimit -t), which is kept and never raised. Past the first the kernel sends SIGXCPU; a
// second later, SIGKILL.
rlimit decode_time_limit() {
  rlimit given{RLIM_INFINITY, RLIM_INFINITY};
  getrlimit(RLIMIT_CPU, &given);
  const rlim_t soft = std::min<rlim_t>(given.rlim_cur, kMostDecodeSeconds);
  // Started under 5 s both soft and hard, with the tool's own limit higher, this gives 5 and 5
  // rather than 5 and 6. The kernel may then send SIGKILL without SIGXCPU first, so the parent
  // takes either signal as too much time.
  return {soft, std::min<rlim_t>(given.rlim_max, soft + 1)};
}

[[noreturn]] void run_child(const Decoder& decode, int result_fd, pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // A parent that died before the prctl call took effect would send no signal any more; a changed
  // parent id shows that case.
  if (getppid() != parent) _exit(1);
  limit(RLIMIT_CORE, 0, 0);
  const rlimit time = decode_time_limit();
  limit(RLIMIT_CPU, time.rlim_cur, time.rlim_max);
  if (!MKPIC_WATCH_MEMORY) limit(RLIMIT_AS, kMostDecodeMemory, kMostDecodeMemory);
  // Each thread's own malloc arena reserves 64 MiB of address space; the library's
  // filters may start a thread a core.
  mallopt(M_ARENA_MAX, 1);

  Header header;
  std::string message;
  tools::RgbaImage image;
  try {
    header.outcome = decode(image, message) ? Outcome::decoded : Outcome::refused;
  } catch (const std::bad_alloc&) {
    header.outcome = Outcome::too_costly;
  } catch (const std::exception& e) {
    // The outcome is still refused here, so the exception's text reaches the caller as an ordinary
    // refusal.
    message = std::string("failed: ") + e.what();
  }
  if (header.outcome == Outcome::decoded) {
    header.width = static_cast<uint32_t>(image.width);
    header.height = static_cast<uint32_t>(image.height);
  } else {
    // Cut to the bound unpack checks, as a longer message would make it turn down the whole
    // report.
    message.resize(std::min(message.size(), kMostMessageBytes));
    header.message_bytes = static_cast<uint32_t>(message.size());
  }
  const bool sent = write_all(result_fd, &header, sizeof header) &&
                    write_all(result_fd, message.data(), message.size()) &&
                    (header.outcome != Outcome::decoded ||
                     write_all(result_fd, image.rgba.data(), image.rgba.size()));
  // _exit skips the exit handlers and static destructors copied from the parent, which must run
  // only there.
  _exit(sent ? 0 : 1);
}

// Pages in the child's resident set, or 0 when it cannot be read.
uint64_t resident_bytes(pid_t child) {
  std::ifstream statm("/proc/" + std::to_string(child) + "/statm");
  uint64_t size = 0;
  uint64_t resident = 0;
  statm >> size >> resident;
  return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

struct Collected {
  std::vector<uint8_t> result;
  std::string complaints;
  bool memory_exceeded = false;
};

// Reads what the child sends until it closes both pipes.
void collect(pid_t child, int result_fd, int complaint_fd, Collected& collected) {
  constexpr size_t kMostResult =
      sizeof(Header) + kMostMessageBytes + size_t{kLongestSide} * kLongestSide * 4;
  pollfd fds[2] = {{result_fd, POLLIN, 0}, {complaint_fd, POLLIN, 0}};
  std::vector<uint8_t> piece(1 << 16);
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    // Under AddressSanitizer it wakes at least every 10 ms to look at the child's memory;
    // otherwise it sleeps until a pipe has something.
    const int ready = poll(fds, 2, MKPIC_WATCH_MEMORY ? 10 : -1);
    if (ready < 0 && errno != EINTR) break;
    if (MKPIC_WATCH_MEMORY && !collected.memory_exceeded &&
        resident_bytes(child) > kMostDecodeMemory) {
      collected.memory_exceeded = true;
      // The loop goes on after the kill: the child's death closes its ends of the pipes, and
      // reading those to their end finishes it.
      kill(child, SIGKILL);
    }
    for (pollfd& p : fds) {
      if (p.fd < 0 || (p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t got = ::read(p.fd, piece.data(), piece.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        // poll skips a negative descriptor, so a finished pipe drops out while the other is still
        // read.
        p.fd = -1;
        continue;
      }
      // A piece that would pass the bound is read but dropped; left in the pipe, it would block
      // the child in its write.
      if (p.fd == result_fd && collected.result.size() + got <= kMostResult)
        collected.result.insert(collected.result.end(), piece.data(), piece.data() + got);
      if (p.fd == complaint_fd && collected.complaints.size() + got <= kMostComplaintBytes)
        collected.complaints.append(reinterpret_cast<const char*>(piece.data()),
                                    static_cast<size_t>(got));
    }
  }
}

// The child's report, when it sent a whole one.
bool unpack(const std::vector<uint8_t>& result, Header& header, std::string& message,
            tools::RgbaImage& image) {
  if (result.size() < sizeof header) return false;
  std::memcpy(&header, result.data(), sizeof header);
  if (header.message_bytes > kMostMessageBytes) return false;
  const uint8_t* at = result.data() + sizeof header;
  // Widened before multiplying: 40000 x 40000 x 4 is 6.4 billion, more than 32 bits hold.
  const size_t pixels = size_t{header.width} * header.height * 4;
  const size_t expected =
      sizeof header + header.message_bytes + (header.outcome == Outcome::decoded ? pixels : 0);
  // The size must match exactly before any pixel is copied, so a report cut short leaves the image
  // untouched.
  if (result.size() != expected) return false;
  message.assign(reinterpret_cast<const char*>(at), header.message_bytes);
  if (header.outcome == Outcome::decoded) {
    image.width = static_cast<int>(header.width);
    image.height = static_cast<int>(header.height);
    image.rgba.assign(at + header.message_bytes, at + header.message_bytes + pixels);
  }
  return true;
}

// The time is worked out again in the parent, whose limits the child inherited, so the text names
// the limit that applied.
std::string too_costly(const std::string& name, bool memory) {
  return name + ": this picture is too costly to read (it needs more than " +
         (memory ? std::to_string(kMostDecodeMemory >> 30) + " GiB of memory"
                 : std::to_string(decode_time_limit().rlim_cur) + " s of processor time") +
         ")";
}

}  // namespace

bool decode_within_limits(const Decoder& decode, const std::string& name, tools::RgbaImage& image,
                          std::string& error) {
  int result_pipe[2];
  int complaint_pipe[2];
  if (pipe2(result_pipe, O_CLOEXEC) != 0) {
    error = "cannot read " + name + ": " + std::strerror(errno);
    return false;
  }
  if (pipe2(complaint_pipe, O_CLOEXEC) != 0) {
    error = "cannot read " + name + ": " + std::strerror(errno);
    close(result_pipe[0]);
    close(result_pipe[1]);
    return false;
  }
  std::fflush(nullptr);  // what is buffered is written once, by this process
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    close(result_pipe[0]);
    close(complaint_pipe[0]);
    // The library's complaints are held back in a pipe, so the parent can decide whether to show
    // them.
    dup2(complaint_pipe[1], STDERR_FILENO);
    run_child(decode, result_pipe[1], parent);
  }
  // Saved at once, because the close calls below may change errno.
  const int fork_error = errno;
  // The parent must give up its write ends: a read reports the end only when no writer is left,
  // and collect would otherwise wait for ever.
  close(result_pipe[1]);
  close(complaint_pipe[1]);
  if (child < 0) {
    close(result_pipe[0]);
    close(complaint_pipe[0]);
    error = "cannot read " + name + ": " + std::strerror(fork_error);
    return false;
  }
  Collected collected;
  collect(child, result_pipe[0], complaint_pipe[0], collected);
  close(result_pipe[0]);
  close(complaint_pipe[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }

  Header header;
  std::string message;
  const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  // Tested before the signals below, since the SIGKILL that collect sends for memory would
  // otherwise be reported as too much time.
  if (collected.memory_exceeded || signal == SIGABRT) {
    // The image libraries end the process when an allocation fails.
    error = too_costly(name, true);
    return false;
  }
  if (signal == SIGXCPU || signal == SIGKILL) {
    error = too_costly(name, false);
    return false;
  }
  const bool whole = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                     unpack(collected.result, header, message, image);
  if (whole && header.outcome == Outcome::too_costly) {
    error = too_costly(name, true);
    return false;
  }
  // Reached only after the too-costly returns, so those pictures give one plain error without the
  // library's own output.
  std::fwrite(collected.complaints.data(), 1, collected.complaints.size(), stderr);
  if (!whole) {
    error = name + ": the image library failed on this picture (" +
            (signal != 0 ? std::string("signal ") + strsignal(signal)
                         : "exit status " + std::to_string(WEXITSTATUS(status))) +
            ")";
    return false;
  }
  // A refusal is a whole report too, and its message becomes the error.
  error = message;
  return header.outcome == Outcome::decoded;
}

}  // namespace mkpic
