#include "app/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

namespace host {
namespace {

std::string_view trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// A settings file is a few lines a person wrote; anything larger is not one.
constexpr size_t kLargestSettings = size_t{64} << 10;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Read {
  bool missing = false;
  std::string error;  // why it cannot be read; empty when `text` holds it
};

// Opened without waiting (a FIFO or a device there must not hold the book before its window
// appears), and taken only when it is a regular file of a settings file's size.
Read read_file(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {errno == ENOENT, std::strerror(errno)};
  Read read;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    read.error = std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    read.error = "it is a directory";
  } else if (!S_ISREG(st.st_mode)) {
    read.error = "not a regular file";
  } else if (static_cast<size_t>(st.st_size) > kLargestSettings) {
    read.error = "larger than 64 KiB";
  }
  char chunk[8192];
  while (read.error.empty()) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) read.error = std::strerror(errno);
    if (n <= 0) break;
    if (text.size() + static_cast<size_t>(n) > kLargestSettings) {
      read.error = "larger than 64 KiB";
    } else {
      text.append(chunk, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return read;
}

// The value after `=`: a value in double quotes is taken without them; otherwise a # after a
// blank starts a comment, so `scale = 2 # large` is 2 and a path such as a#b stays whole.
std::optional<std::string_view> value_of(std::string_view text, std::string& error) {
  text = trim(text);
  if (text.starts_with('"')) {
    const size_t close = text.find('"', 1);
    if (close == std::string_view::npos) {
      error = "the value's closing \" is missing";
      return std::nullopt;
    }
    const std::string_view after = trim(text.substr(close + 1));
    if (!after.empty() && !after.starts_with('#')) {
      error = "only a # comment may follow the quoted value";
      return std::nullopt;
    }
    return text.substr(1, close - 1);
  }
  for (size_t at = text.find('#'); at != std::string_view::npos; at = text.find('#', at + 1))
    if (at == 0 || text[at - 1] == ' ' || text[at - 1] == '\t') return trim(text.substr(0, at));
  return text;
}

}  // namespace

Places Places::from_environment() {
  Places places;
  static_cast<disk::Places&>(places) = disk::Places::from_environment();
  return places;
}

std::string Places::user_settings() const {
  const std::string base = config_home();
  return base.empty() ? base : base + "/colourbook/colourbook.conf";
}

std::string Places::export_folder() const {
  const std::string base = pictures();
  return base.empty() ? base : base + "/Colourbook";
}

std::string apply_settings(std::string_view text, std::string_view file, Options& options) {
  std::set<std::string, std::less<>> seen;
  size_t number = 0;
  // Editors on some systems start a UTF-8 file with a byte-order mark nobody sees.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    const std::string_view line = trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.starts_with('#')) continue;

    const auto where = std::string(file) + ":" + std::to_string(number) + ": ";
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return where + "expected name = value";
    const std::string name = lower_case(trim(line.substr(0, eq)));
    if (name.empty()) return where + "expected name = value";
    std::string error;
    const std::optional<std::string_view> value = value_of(line.substr(eq + 1), error);
    if (!value) return where + error;
    if (seen.contains(name)) return where + name + " given twice";
    seen.emplace(name);
    if (seen.contains("folder") && seen.contains("user-folder"))
      return where + "folder and user-folder together";
    if (error = apply_setting(options, name, *value); !error.empty()) return where + error;
  }
  return {};
}

CommandLine load_options(std::span<const std::string_view> args, const Places& places) {
  // The command line alone first: it says whether to read settings, and which.
  CommandLine alone = parse_command_line(args);
  if (!alone.error.empty() || alone.options.help || alone.options.version) return alone;

  std::vector<std::string> files;
  if (!alone.options.settings.empty()) {
    files.push_back(alone.options.settings);
  } else if (!alone.options.headless) {
    files.push_back(places.system_settings);
    if (const std::string user = places.user_settings(); !user.empty()) files.push_back(user);
  }

  Options base;
  for (const std::string& file : files) {
    std::string text;
    const Read read = read_file(file, text);
    if (read.missing && alone.options.settings.empty()) continue;
    if (!read.error.empty()) {
      CommandLine failed;
      failed.error = file + ": cannot read the settings: " + read.error;
      return failed;
    }
    if (std::string error = apply_settings(text, file, base); !error.empty()) {
      CommandLine failed;
      failed.error = std::move(error);
      return failed;
    }
  }
  // A style in a settings file is the family's choice for whenever lp prints, not a
  // contradiction when some run prints elsewhere.
  base.print_style_given = false;
  return parse_command_line(args, base);
}

}  // namespace host
