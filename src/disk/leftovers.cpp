/*
 * A file being written carries its writer's process id in its name, and a later cleanup uses that
 * id to decide whether the file is abandoned. temporary_name builds such names, writing_process
 * parses them back, and remove_leftovers deletes those whose process no longer exists. Builder and
 * parser share kTag, kRandomPart and the dash after the id, so a change of format must reach both.
 */
#include "disk/leftovers.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string_view>

namespace disk {
namespace {

constexpr std::string_view kTag = ".cb-";
constexpr size_t kRandomPart = 6;
constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The process id in a leftover's name, or 0 when the name is not a new file's.
pid_t writing_process(std::string_view name) {
  // The last tag counts, so a target that holds the tag itself still parses: a.cb-b.cb-123-AbC9xZ
  // gives 123.
  const size_t tag = name.rfind(kTag);
  if (tag == std::string_view::npos || tag == 0) return 0;
  name.remove_prefix(tag + kTag.size());
  const size_t dash = name.find('-');
  if (dash == std::string_view::npos || name.size() - dash - 1 != kRandomPart) return 0;
  const std::string_view digits = name.substr(0, dash);
  // At most nine digits keep std::stol from throwing and the value within a 32-bit pid_t.
  if (!all_digits(digits) || digits.size() > 9) return 0;
  return static_cast<pid_t>(std::stol(std::string(digits)));
}

bool process_gone(pid_t pid) {
  // Signal 0 only checks for the process; EPERM means it exists under another user, so it does not
  // count as gone.
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string temporary_name(const std::string& target) {
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> letter(0, kLetters.size() - 1);
  std::string name = target + std::string(kTag) + std::to_string(::getpid()) + "-";
  for (size_t i = 0; i < kRandomPart; ++i) name += kLetters[letter(random)];
  return name;
}

void remove_leftovers(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t pid = writing_process(entry->d_name);
    if (pid <= 0 || pid == ::getpid() || !process_gone(pid)) continue;
    const std::string leftover = folder + "/" + entry->d_name;
    struct stat st {};
    if (::lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(leftover.c_str());
  }
  ::closedir(dir);
}

}  // namespace disk
