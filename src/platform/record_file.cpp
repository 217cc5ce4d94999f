#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/save_target.h"

namespace platform {
namespace {

uint16_t open_code(int error) {
  switch (error) {
    case ENOENT:
      return io::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return io::kPathNotFound;
    default:
      return io::kAccessDenied;
  }
}

// The mode that creating the file in place would have given: an existing file keeps its
// own, a new one gets what the umask allows.
mode_t creation_mode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Opens `path` for reading without ever waiting on a FIFO or device. Sets `fd` to an open
// regular file, or returns why not: a directory is no file at all.
uint16_t open_regular(const std::string& path, int& fd) {
  fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return open_code(errno);
  struct stat st {};
  uint16_t code = io::kOk;
  if (::fstat(fd, &st) != 0) {
    code = io::kReadError;
  } else if (S_ISDIR(st.st_mode)) {
    code = io::kFileNotFound;
  } else if (!S_ISREG(st.st_mode)) {
    code = io::kAccessDenied;
  } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    code = io::kReadError;
  }
  if (code != io::kOk) {
    ::close(fd);
    fd = -1;
  }
  return code;
}

}  // namespace

RecordFile::RecordFile(const Files& files, std::string name, size_t record_size)
    : files_(files), name_(std::move(name)), record_size_(record_size) {}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_name_.empty()) ::unlink(temp_name_.c_str());
}

uint16_t RecordFile::reset() {
  if (fd_ >= 0) close();
  uint16_t code = open_regular(name_, fd_);
  if (code == io::kFileNotFound && !files_.read_fallback().empty() &&
      name_.find('/') == std::string::npos) {
    code = open_regular(files_.read_fallback() + "/" + name_, fd_);
  }
  if (code == io::kOk) mode_ = Mode::reading;
  return code;
}

uint16_t RecordFile::reported(uint16_t code, const char* what) const {
  if (code == io::kOk) return code;
  std::string reason = what;
  if (errno != 0) {
    reason += ": ";
    reason += std::strerror(errno);
  } else if (code == io::kDiskFull) {
    reason += ": no room left";
  }
  files_.report_failure(name_, reason);
  return code;
}

uint16_t RecordFile::rewrite() {
  if (fd_ >= 0) close();
  errno = 0;
  return reported(create(), "cannot be created");
}

uint16_t RecordFile::create() {
  target_ = resolve_save_target(name_);
  if (target_.empty()) return io::kAccessDenied;
  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  // A directory in the way, or a file that may not be written, could not be emptied in
  // place either: refuse it now, as DOS would, rather than replace it at close().
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return io::kAccessDenied;
  }
  if (exists && ::access(target_.c_str(), W_OK) != 0) return io::kAccessDenied;
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or FIFO cannot be replaced; with nobody reading a FIFO the open fails.
    fd_ = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) return open_code(errno);
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    mode_ = Mode::direct;
    return io::kOk;
  }
  remove_leftover_temporaries(target_);
  const mode_t mode = creation_mode(target_);
  fd_ = ::open(folder_of(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd_ >= 0) {
    mode_ = Mode::unnamed_temporary;
  } else {
    std::string pattern = temporary_name_pattern(target_);
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) return open_code(errno);
    temp_name_ = pattern;
    mode_ = Mode::named_temporary;
  }
  ::fchmod(fd_, mode);
  return io::kOk;
}

uint16_t RecordFile::file_size(int32_t& records) {
  if (fd_ < 0) return io::kFileNotOpen;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return io::kReadError;
  records = static_cast<int32_t>(st.st_size / static_cast<off_t>(record_size_));
  return io::kOk;
}

uint16_t RecordFile::block_read(std::span<uint8_t> buffer, size_t count, size_t& done) {
  done = 0;
  if (fd_ < 0 || mode_ != Mode::reading) return io::kFileNotOpen;
  size_t want = count * record_size_;
  if (want > buffer.size()) want = buffer.size() - buffer.size() % record_size_;
  size_t got = 0;
  while (got < want) {
    const ssize_t n = ::read(fd_, buffer.data() + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return io::kReadError;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  done = got / record_size_;
  return io::kOk;
}

uint16_t RecordFile::block_write(std::span<const uint8_t> buffer, size_t count, size_t& done) {
  errno = 0;
  return reported(write_records(buffer, count, done), "cannot be written");
}

uint16_t RecordFile::write_records(std::span<const uint8_t> buffer, size_t count, size_t& done) {
  done = 0;
  if (fd_ < 0 || mode_ == Mode::reading) return io::kFileNotOpen;
  const size_t want = count * record_size_;
  if (want > buffer.size()) return io::kDiskFull;
  size_t put = 0;
  while (put < want) {
    const ssize_t n = ::write(fd_, buffer.data() + put, want - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      done = put / record_size_;
      return io::kDiskFull;  // disk full, a file-size limit or an I/O fault
    }
    put += static_cast<size_t>(n);
  }
  done = count;
  return io::kOk;
}

// The written file, synced, takes the target's place in one rename, so a reader sees the
// old picture or the new one and never half of one.
uint16_t RecordFile::put_in_place(Mode mode) {
  if (::fsync(fd_) != 0 && errno != EINVAL) return io::kDiskFull;
  if (mode == Mode::unnamed_temporary) {
    // Linked under a temporary name first: a link cannot replace an existing file.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    std::string pattern = temporary_name_pattern(target_);
    for (int tries = 0; tries < 100 && temp_name_.empty(); ++tries) {
      std::string name = pattern;
      const int probe = ::mkstemp(name.data());  // picks a free name; removed at once
      if (probe < 0) return open_code(errno);
      ::close(probe);
      ::unlink(name.c_str());
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temp_name_ = name;
      } else if (errno != EEXIST) {
        return io::kAccessDenied;
      }
    }
    if (temp_name_.empty()) return io::kAccessDenied;
  }
  if (::rename(temp_name_.c_str(), target_.c_str()) != 0) return io::kAccessDenied;
  temp_name_.clear();
  return io::kOk;
}

uint16_t RecordFile::close() {
  if (fd_ < 0) return io::kFileNotOpen;
  const Mode mode = std::exchange(mode_, Mode::closed);
  errno = 0;
  const uint16_t code = finish(mode);
  return mode == Mode::reading ? code : reported(code, "cannot be written");
}

uint16_t RecordFile::finish(Mode mode) {
  uint16_t code = io::kOk;
  if (mode == Mode::unnamed_temporary || mode == Mode::named_temporary) {
    code = put_in_place(mode);
  } else if (mode == Mode::direct && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
    code = io::kDiskFull;
  }
  if (::close(fd_) != 0 && code == io::kOk) {
    code = mode == Mode::reading ? io::kReadError : io::kDiskFull;
  }
  fd_ = -1;
  if (!temp_name_.empty()) {
    ::unlink(temp_name_.c_str());
    temp_name_.clear();
  }
  return code;
}

}  // namespace platform
