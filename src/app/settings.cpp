#include "app/settings.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace host {
namespace {

namespace fs = std::filesystem;

std::string_view trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

enum class Read { done, missing, failed };

Read read_file(const std::string& path, std::string& text) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return ec ? Read::failed : Read::missing;
  if (fs::is_directory(path, ec)) return Read::failed;
  std::ifstream file(path, std::ios::binary);
  if (!file) return Read::failed;
  std::ostringstream contents;
  contents << file.rdbuf();
  if (file.bad()) return Read::failed;
  text = contents.str();
  return Read::done;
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
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    const std::string_view line = trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.starts_with('#')) continue;

    const auto where = std::string(file) + ":" + std::to_string(number) + ": ";
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return where + "expected name = value";
    const std::string_view name = trim(line.substr(0, eq));
    const std::string_view value = trim(line.substr(eq + 1));
    if (name.empty()) return where + "expected name = value";
    if (seen.contains(name)) return where + std::string(name) + " given twice";
    seen.emplace(name);
    if (seen.contains("folder") && seen.contains("user-folder"))
      return where + "folder and user-folder together";
    if (const std::string error = apply_setting(options, name, value); !error.empty())
      return where + error;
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
    if (read == Read::missing && alone.options.settings.empty()) continue;
    if (read != Read::done) {
      CommandLine failed;
      failed.error = "cannot read settings file " + file;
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
