#include "mkpic/user_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "common/output_file.h"

namespace mkpic {
namespace {

namespace fs = std::filesystem;

std::string from_environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

int picture_number(std::string_view code) {
  if (code.size() != 1) return 0;
  const char c = code[0];
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'U') return c - 'A' + 10;
  if (c >= 'a' && c <= 'u') return c - 'a' + 10;
  return 0;
}

bool user_folder(std::string& folder, std::string& error) {
  // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
  fs::path base = from_environment("XDG_DATA_HOME");
  if (!base.is_absolute()) {
    const fs::path home = from_environment("HOME");
    if (home.empty()) {
      error = "cannot find the family's folder: neither XDG_DATA_HOME nor HOME is set";
      return false;
    }
    base = home / ".local" / "share";
  }
  const fs::path made = base / "colourbook";
  std::error_code ec;
  fs::create_directories(made, ec);
  if (ec || !fs::is_directory(made, ec)) {
    error = "cannot make the folder " + made.string() + ": " +
            (ec ? ec.message() : std::string("a file of that name is in the way"));
    return false;
  }
  folder = made.string();
  return true;
}

bool write_keeping_old(const std::string& path, std::span<const uint8_t> bytes, bool& kept,
                       std::string& error) {
  std::error_code ec;
  kept = fs::is_regular_file(path, ec);
  if (kept) {
    // The old file is linked (or copied) to its new name before the new one replaces it,
    // so at every moment one of them holds it.
    const std::string backup = path + ".bak";
    const std::string partial = backup + ".partial" + std::to_string(::getpid());
    fs::remove(partial, ec);
    fs::create_hard_link(path, partial, ec);
    if (ec) fs::copy_file(path, partial, ec);
    if (!ec) fs::rename(partial, backup, ec);
    if (ec) {
      error = "cannot keep the old drawing as " + backup + ": " + ec.message();
      fs::remove(partial, ec);
      return false;
    }
  }
  return tools::write_output_file(path, bytes, error);
}

}  // namespace mkpic
