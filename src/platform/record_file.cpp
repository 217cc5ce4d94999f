#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "disk/leftovers.h"
#include "disk/links.h"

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

// What a failure to write or to put a written file in place counts as.
uint16_t write_code(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
      return io::kDiskFull;
    default:
      return io::kAccessDenied;
  }
}

FileIdentity identity_of(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
          static_cast<int64_t>(st.st_size),
          static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// Opens `path` for reading without ever waiting on a FIFO or device. Sets `fd` to an open
// regular file, or returns why not: a directory is no file at all.
uint16_t open_regular(const std::string& path, int& fd, FileIdentity& file) {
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
  } else {
    file = identity_of(st);
  }
  return code;
}

}  // namespace

void Files::continuing(const std::string& name) {
  has_continued_ = !name.empty();
  if (!has_continued_) return;
  if (name == last_read_name_) {
    continued_ = last_read_;
    return;
  }
  struct stat st {};
  has_continued_ = ::stat(name.c_str(), &st) == 0;
  if (has_continued_) continued_ = identity_of(st);
}

void Files::note_read(const std::string& name, const FileIdentity& file) {
  last_read_name_ = name;
  last_read_ = file;
}

bool Files::is_continued(const FileIdentity& file) const {
  return has_continued_ && continued_ == file;
}

void Files::note_saved(const FileIdentity& file) {
  has_continued_ = true;
  continued_ = file;
}

RecordFile::RecordFile(Files& files, std::string name, size_t record_size, Lookup lookup)
    : files_(files), name_(std::move(name)), record_size_(record_size), lookup_(lookup) {}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

uint16_t RecordFile::reset() {
  if (mode_ != Mode::closed) close();
  FileIdentity file;
  uint16_t code = open_regular(name_, fd_, file);
  if (code == io::kFileNotFound && lookup_ == Lookup::with_fallback &&
      !files_.read_fallback().empty() && name_.find('/') == std::string::npos) {
    code = open_regular(files_.read_fallback() + "/" + name_, fd_, file);
  }
  if (code == io::kOk) {
    mode_ = Mode::reading;
    files_.note_read(name_, file);
  }
  return code;
}

uint16_t RecordFile::reported(uint16_t code, const char* what) const {
  if (code == io::kOk || files_.observer() == nullptr) return code;
  std::string reason = what;
  if (errno != 0) {
    reason += ": ";
    reason += std::strerror(errno);
  } else if (code == io::kDiskFull) {
    reason += ": no room left";
  }
  files_.observer()->save_failed(name_, reason);
  return code;
}

uint16_t RecordFile::rewrite() {
  if (mode_ != Mode::closed) close();
  errno = 0;
  return reported(create(), "cannot be created");
}

uint16_t RecordFile::create() {
  std::string refused;
  if (const int error = disk::follow_own_links(name_, target_, refused); error != 0) {
    if (error == EPERM && files_.observer() != nullptr)
      files_.observer()->save_refused(refused + " is a link that another user could have made: " +
                                      "the picture is not saved through it");
    return io::kAccessDenied;
  }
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
  disk::remove_leftovers(disk::folder_of(target_));
  if (const int error = new_file_.open(target_); error != 0) return open_code(error);
  mode_ = Mode::new_file;
  return io::kOk;
}

uint16_t RecordFile::file_size(int32_t& records) {
  if (mode_ != Mode::reading) return io::kFileNotOpen;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return io::kReadError;
  records = static_cast<int32_t>(st.st_size / static_cast<off_t>(record_size_));
  return io::kOk;
}

uint16_t RecordFile::block_read(std::span<uint8_t> buffer, size_t count, size_t& done) {
  done = 0;
  if (mode_ != Mode::reading) return io::kFileNotOpen;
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
  if (mode_ != Mode::new_file && mode_ != Mode::direct) return io::kFileNotOpen;
  const size_t want = count * record_size_;
  if (want > buffer.size()) return io::kDiskFull;
  if (mode_ == Mode::new_file) {
    // Disk full, a file-size limit or an I/O fault: all count as no room.
    if (new_file_.write(buffer.first(want)) != 0) return io::kDiskFull;
    done = count;
    return io::kOk;
  }
  size_t put = 0;
  while (put < want) {
    const ssize_t n = ::write(fd_, buffer.data() + put, want - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      done = put / record_size_;
      return io::kDiskFull;
    }
    put += static_cast<size_t>(n);
  }
  done = count;
  return io::kOk;
}

// The written file takes the target's place in one rename, so a reader sees the old picture
// or the new one and never half of one. A picture this pass did not continue is kept as
// NAME.bak first; when it cannot be kept, the new one is not saved over it.
uint16_t RecordFile::put_in_place() {
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      !files_.is_continued(identity_of(st))) {
    if (const int error = disk::keep_copy(target_, target_ + ".bak"); error != 0) {
      new_file_.discard();
      return write_code(error);
    }
  }
  if (const int error = new_file_.put_in_place(); error != 0) return write_code(error);
  if (::stat(target_.c_str(), &st) == 0) files_.note_saved(identity_of(st));
  if (files_.observer() != nullptr) files_.observer()->saved(name_);
  return io::kOk;
}

uint16_t RecordFile::close() {
  const Mode mode = std::exchange(mode_, Mode::closed);
  if (mode == Mode::closed) return io::kFileNotOpen;
  errno = 0;
  const uint16_t code = finish(mode);
  return mode == Mode::reading ? code : reported(code, "cannot be written");
}

uint16_t RecordFile::finish(Mode mode) {
  if (mode == Mode::new_file) return put_in_place();
  uint16_t code = io::kOk;
  if (mode == Mode::direct && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
    code = io::kDiskFull;
  }
  if (::close(fd_) != 0 && code == io::kOk) {
    code = mode == Mode::reading ? io::kReadError : io::kDiskFull;
  }
  fd_ = -1;
  return code;
}

}  // namespace platform
