/*
 * Bytes are collected in an unnamed or temporarily named file in the target's folder, synced, and
 * then shown under the final name by a rename or a link. The order is open, any number of writes,
 * then put_in_place or put_beside; both go through sync_and_name and end in discard. The state is
 * fd_ and temp_name_: discard closes the one and unlinks the other, so whatever is still set when
 * it runs is dropped. write_whole and keep_copy run this sequence for their callers.
 */
#include "disk/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "disk/leftovers.h"

namespace disk {
namespace {

constexpr int kMostTries = 100;
constexpr int kMostNumbers = 1000;  // "name 2" … before a folder counts as full

// A failed call that left errno at 0 must not be returned as 0, which callers take for success.
int error_or_io() {
  return errno != 0 ? errno : EIO;
}

// A file of a fresh name beside `target`, made by this process alone; the kernel gives it
// 0666 less the umask.
int create_named(const std::string& target, std::string& name, int& fd) {
  for (int tries = 0; tries < kMostTries; ++tries) {
    name = temporary_name(target);
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) return 0;
    // O_EXCL makes a taken name fail with EEXIST, the one error that another random name can cure.
    if (errno != EEXIST) return errno;
  }
  name.clear();
  return EEXIST;
}

// "<stem> N<ext>" for the Nth name of `target`; the first is the target itself.
std::string numbered(const std::string& target, int n) {
  if (n == 1) return target;
  const size_t slash = target.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = target.rfind('.');
  // A dot in a folder's name or at the start of the file's name begins no extension: /a/pic.png
  // gives "/a/pic 2.png", but /a/.pic gives "/a/.pic 2" and /a.b/pic gives "/a.b/pic 2".
  if (dot == std::string::npos || dot <= start) dot = target.size();
  return target.substr(0, dot) + " " + std::to_string(n) + target.substr(dot);
}

int write_all(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return error_or_io();
    // A write that takes nothing would repeat forever, so it is reported as a full disk.
    if (n == 0) return ENOSPC;
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
  return 0;
}

std::string self_link(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

NewFile::~NewFile() {
  discard();
}

int NewFile::open(const std::string& target) {
  discard();
  target_ = target;
  struct stat st {};
  const bool replaces = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  // Whether the file system takes a file without a name is found by making one.
  fd_ = ::open(folder_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    if (const int error = create_named(target, temp_name_, fd_); error != 0) return error;
  }
  // The mode given at creation is cut by the umask, so the replaced file's permission bits are set
  // again exactly.
  if (replaces && (st.st_mode & 0777) != 0) ::fchmod(fd_, st.st_mode & 0777);
  return 0;
}

int NewFile::write(std::span<const uint8_t> bytes) {
  if (fd_ < 0) return EBADF;
  return write_all(fd_, bytes);
}

int NewFile::sync() {
  if (fd_ < 0) return EBADF;
  // fsync answers EINVAL for a file that does not support syncing; that is no reason to fail the
  // save.
  if (::fsync(fd_) != 0 && errno != EINVAL) return error_or_io();
  return 0;
}

// Every byte on the disk, the file closed and named beside the target.
int NewFile::sync_and_name() {
  // Syncing comes before naming, so the final name cannot appear while the bytes are still only in
  // memory.
  if (const int error = sync(); error != 0) return error;
  // A file without a name gets one first: a link cannot replace an existing file.
  for (int tries = 0; tries < kMostTries && temp_name_.empty(); ++tries) {
    std::string name = temporary_name(target_);
    if (::linkat(AT_FDCWD, self_link(fd_).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) ==
        0) {
      temp_name_ = name;
    } else if (errno != EEXIST) {
      return error_or_io();
    }
  }
  if (temp_name_.empty()) return EEXIST;
  // fd_ is given up before the close, so discard cannot close the same number again even when
  // close fails.
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && errno != EINTR) return error_or_io();
  return 0;
}

int NewFile::put_in_place() {
  int error = sync_and_name();
  if (error == 0 && ::rename(temp_name_.c_str(), target_.c_str()) != 0) error = error_or_io();
  // After the rename the temporary name no longer belongs to this object, so discard must not
  // unlink it.
  if (error == 0) temp_name_.clear();
  discard();
  return error;
}

int NewFile::put_beside(std::string& placed) {
  int error = sync_and_name();
  for (int n = 1; error == 0 && n <= kMostNumbers; ++n) {
    const std::string name = numbered(target_, n);
    // link fails with EEXIST when the name is taken, so testing and claiming it are one step and
    // no file is overwritten. The temporary name remains as a second link until discard removes
    // it.
    if (::link(temp_name_.c_str(), name.c_str()) == 0) {
      placed = name;
      break;
    }
    if (errno != EEXIST) error = error_or_io();
    if (n == kMostNumbers) error = EEXIST;
  }
  discard();
  return error;
}

void NewFile::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temp_name_.empty()) ::unlink(std::exchange(temp_name_, {}).c_str());
}

int write_whole(const std::string& path, std::span<const uint8_t> bytes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno;
    int error = write_all(fd, bytes);
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = error_or_io();
    return error;
  }
  // The early returns below rely on the destructor to drop the partial file.
  NewFile file;
  if (const int error = file.open(path); error != 0) return error;
  if (const int error = file.write(bytes); error != 0) return error;
  return file.put_in_place();
}

// A hard link shares the original's data, so the copy keeps its contents only while the original
// is replaced by a new file, as put_in_place does, and not rewritten in place.
int keep_copy(const std::string& original, const std::string& copy) {
  for (int tries = 0; tries < kMostTries; ++tries) {
    const std::string name = temporary_name(copy);
    if (::link(original.c_str(), name.c_str()) == 0) {
      if (::rename(name.c_str(), copy.c_str()) == 0) return 0;
      const int error = error_or_io();
      ::unlink(name.c_str());
      return error;
    }
    if (errno != EEXIST) break;  // no hard links here: a copy then
  }
  const int from = ::open(original.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (from < 0) return errno;
  NewFile file;
  int error = file.open(copy);
  std::array<uint8_t, 65536> chunk{};
  while (error == 0) {
    const ssize_t n = ::read(from, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = error_or_io();
    if (n <= 0) break;
    error = file.write(std::span(chunk.data(), static_cast<size_t>(n)));
  }
  ::close(from);
  return error != 0 ? error : file.put_in_place();
}

}  // namespace disk
