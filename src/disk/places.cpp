/*
 * Environment variables are read into plain strings, and the user's folders are derived from them
 * on demand: the base directories, the pictures folder named in user-dirs.dirs, and the book's
 * data folder. An empty string means that no folder can be named, and callers of base pass it on
 * or test for it before adding a subfolder. Only make_private_folder changes the disk.
 */
#include "disk/places.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace disk {
namespace {

constexpr size_t kLongestUserDirs = 64 * 1024;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// A base directory: the variable when it holds an absolute path, else the fallback under HOME.
std::string base(const std::string& variable, const std::string& home, std::string_view fallback) {
  // A relative value is ignored: with HOME=/home/u, XDG_CONFIG_HOME=conf still gives
  // /home/u/.config.
  if (variable.starts_with('/')) return variable;
  if (home.empty()) return {};
  return home + "/" + std::string(fallback);
}

bool is_directory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A regular file's text up to `limit` bytes, never waiting on a FIFO; empty otherwise.
std::string small_file(const std::string& path, size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {};
  std::string text;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= limit) {
    text.resize(limit);
    size_t got = 0;
    // The loop is bounded by the limit and not by st_size, so a file that grows after the fstat
    // cannot overrun the buffer.
    while (got < limit) {
      const ssize_t n = ::read(fd, text.data() + got, limit - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    text.resize(got);
  }
  ::close(fd);
  return text;
}

std::string_view trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The folder a user-dirs.dirs line `NAME="$HOME/…"` or `NAME="/…"` gives; empty for any other.
std::string user_dir(std::string_view text, std::string_view name, const std::string& home) {
  std::string found;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // The name must be followed by =, blanks allowed, so a longer name that merely begins with it
    // does not match.
    if (!line.starts_with(name) || !trim(line.substr(name.size())).starts_with('=')) continue;
    line = trim(trim(line.substr(name.size())).substr(1));
    // The size test keeps a lone quote from serving as both the opening and the closing one.
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') continue;
    std::string value;
    for (size_t i = 1; i + 1 < line.size(); ++i) {
      // A backslash yields the character after it, so "/a\"b" gives /a"b. The bound keeps the
      // closing quote from being taken as escaped.
      if (line[i] == '\\' && i + 2 < line.size()) ++i;
      value += line[i];
    }
    if (value == "$HOME" || value.starts_with("$HOME/")) {
      // Skips the five characters of $HOME and keeps the slash: with home /home/u, $HOME/Bilder
      // becomes /home/u/Bilder. A later matching line overrides this one.
      found = home + value.substr(5);
    } else if (value.starts_with('/')) {
      found = value;
    }
  }
  while (found.size() > 1 && found.back() == '/') found.pop_back();
  return found;
}

}  // namespace

Places Places::from_environment() {
  Places places;
  places.home = environment("HOME");
  places.xdg_config_home = environment("XDG_CONFIG_HOME");
  places.xdg_data_home = environment("XDG_DATA_HOME");
  return places;
}

std::string Places::config_home() const {
  return base(xdg_config_home, home, ".config");
}

std::string Places::data_home() const {
  return base(xdg_data_home, home, ".local/share");
}

std::string Places::pictures() const {
  if (home.empty()) return {};
  const std::string config = config_home();
  std::string found;
  if (!config.empty())
    found = user_dir(small_file(config + "/user-dirs.dirs", kLongestUserDirs), "XDG_PICTURES_DIR",
                     home);
  return found.empty() ? home + "/Pictures" : found;
}

std::string Places::book_folder() const {
  const std::string data = data_home();
  return data.empty() ? data : data + "/colourbook";
}

std::string Places::home_problem(const std::string& folder) const {
  if (folder.empty()) return "HOME is not set";
  // The added slash keeps a sibling out: /home/u2/x does not lie under /home/u. A folder outside
  // HOME does not depend on it, so no problem is reported.
  if (home.empty() || !(folder == home || folder.starts_with(home + "/"))) return {};
  if (!is_directory(home)) return "HOME " + home + " does not exist or is not a folder";
  return {};
}

int make_private_folder(const std::string& folder) {
  if (folder.empty()) return ENOENT;
  // Each prefix is made in turn, parents first: /a/b tries /a, then /a/b once no slash is left.
  for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0) {
      // A folder already there keeps its mode; 0700 applies only to those made here.
      if (errno != EEXIST) return errno;
      if (!is_directory(part)) return ENOTDIR;
    }
    if (end == std::string::npos) return 0;
  }
}

}  // namespace disk
