#include "disk/links.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "disk/new_file.h"

namespace disk {
namespace {

constexpr int kMostLinks = 40;  // as the kernel's own limit on a path's links

}  // namespace

bool link_is_users_own(const std::string& link) {
  struct stat st {};
  if (::lstat(link.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  const uid_t me = ::geteuid();
  if (st.st_uid != me && st.st_uid != 0) return false;
  struct stat folder {};
  if (::stat(folder_of(link).c_str(), &folder) != 0) return false;
  // In a folder others may write to, the link could be swapped for theirs at any moment.
  const bool others_write = (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return !others_write || folder.st_uid == me;
}

int follow_own_links(const std::string& path, std::string& target, std::string& refused) {
  std::string at = path;
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = at;
      return 0;
    }
    if (!link_is_users_own(at)) {
      refused = at;
      return EPERM;
    }
    std::string text(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(at.c_str(), text.data(), text.size());
    if (n < 0) return errno;
    if (n == 0 || static_cast<size_t>(n) >= text.size()) return EIO;
    text.resize(static_cast<size_t>(n));
    at = text.front() == '/' ? text : folder_of(at) + "/" + text;
  }
  return ELOOP;
}

}  // namespace disk
