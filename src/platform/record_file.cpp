#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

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

bool is_directory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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

}  // namespace

RecordFile::RecordFile(const Files& files, std::string name, size_t record_size)
    : files_(files), name_(std::move(name)), record_size_(record_size) {}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_name_.empty()) ::unlink(temp_name_.c_str());
}

uint16_t RecordFile::reset() {
  if (fd_ >= 0) close();
  fd_ = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC);
  int error = errno;
  if (fd_ < 0 && error == ENOENT && !files_.read_fallback().empty() &&
      name_.find('/') == std::string::npos) {
    const std::string fallback = files_.read_fallback() + "/" + name_;
    fd_ = ::open(fallback.c_str(), O_RDONLY | O_CLOEXEC);
    error = errno;
  }
  if (fd_ < 0) return open_code(error);
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return io::kAccessDenied;
  }
  return io::kOk;
}

uint16_t RecordFile::rewrite() {
  if (fd_ >= 0) close();
  // A directory in the way, or a file that may not be written, could not be emptied in
  // place either: refuse it now, as DOS would, rather than replace it at close().
  if (is_directory(name_)) return io::kAccessDenied;
  if (::access(name_.c_str(), F_OK) == 0 && ::access(name_.c_str(), W_OK) != 0) {
    return io::kAccessDenied;
  }
  std::string pattern = name_ + ".XXXXXX";
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) return open_code(errno);
  temp_name_ = pattern;
  ::fchmod(fd_, creation_mode(name_));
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
  if (fd_ < 0) return io::kFileNotOpen;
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
  done = 0;
  if (fd_ < 0 || temp_name_.empty()) return io::kFileNotOpen;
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

uint16_t RecordFile::close() {
  if (fd_ < 0) return io::kFileNotOpen;
  const bool writing = !temp_name_.empty();
  uint16_t code = io::kOk;
  if (writing && ::fsync(fd_) != 0 && errno != EINVAL) code = io::kDiskFull;
  if (::close(fd_) != 0 && code == io::kOk) code = writing ? io::kDiskFull : io::kReadError;
  fd_ = -1;
  if (!writing) return code;
  if (code == io::kOk && ::rename(temp_name_.c_str(), name_.c_str()) != 0) {
    code = io::kAccessDenied;
  }
  if (code != io::kOk) ::unlink(temp_name_.c_str());
  temp_name_.clear();
  return code;
}

}  // namespace platform
