/*
 * Works out which file a save replaces, names the temporary written beside it, and clears away
 * temporaries whose process has ended. The target from resolve_save_target is what the other two
 * functions expect, since both work in the target's own folder. The cleanup recognises names by
 * parsing them back, so temporary_name_pattern and saving_process must agree on tag, process id
 * and random part.
 */
#include "platform/save_target.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace platform {
namespace {

constexpr int kMostLinks = 40;  // as the kernel's own limit on a path's links
constexpr std::string_view kTag = ".cb-";
constexpr size_t kRandomPart = 6;  // mkstemp's XXXXXX

std::string base_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The process id inside a leftover's name, or 0 when the name is not one of ours.
pid_t saving_process(std::string_view name, std::string_view base) {
  if (!name.starts_with(base)) return 0;
  name.remove_prefix(base.size());
  if (!name.starts_with(kTag)) return 0;
  name.remove_prefix(kTag.size());
  const size_t dash = name.find('-');
  // For base "a", "a.cb-123-Qw3rT9" leaves "123-Qw3rT9": dash at 3, 10 - 3 - 1 = 6, so the id is
  // 123.
  if (dash == std::string_view::npos || name.size() - dash - 1 != kRandomPart) return 0;
  const std::string_view digits = name.substr(0, dash);
  // Nine digits at most keep the value within a 32-bit pid_t, and stol cannot throw.
  if (!all_digits(digits) || digits.size() > 9) return 0;
  return static_cast<pid_t>(std::stol(std::string(digits)));
}

bool process_gone(pid_t pid) {
  // Our own id counts as gone, so cleanup must run before this process creates its temporary.
  // EPERM means the process exists, so its file stays.
  return pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
}

}  // namespace

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string resolve_save_target(const std::string& name) {
  std::string path = name;
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    // readlink cuts long targets silently; a full buffer may hold only part of one.
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return {};
    target.resize(static_cast<size_t>(n));
    // A relative link starts from its own folder: "/a/b" pointing to "c" gives "/a/c".
    path = target.front() == '/' ? target : folder_of(path) + "/" + target;
  }
  return {};
}

std::string temporary_name_pattern(const std::string& target) {
  return target + std::string(kTag) + std::to_string(::getpid()) + "-XXXXXX";
}

void remove_leftover_temporaries(const std::string& target) {
  const std::string folder = folder_of(target);
  const std::string base = base_of(target);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t pid = saving_process(entry->d_name, base);
    if (pid <= 0 || !process_gone(pid)) continue;
    const std::string leftover = folder + "/" + entry->d_name;
    struct stat st {};
    if (::lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(leftover.c_str());
  }
  ::closedir(dir);
}

}  // namespace platform
