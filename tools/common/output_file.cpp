#include "common/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace tools {
namespace {

namespace fs = std::filesystem;

std::string reason() {
  return std::strerror(errno);
}

// Messages name `shown`, the file the user asked for.
bool write_all(const std::string& path, const std::string& shown, std::span<const uint8_t> bytes,
               std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot write " + shown + ": " + reason();
    return false;
  }
  int failure = 0;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0) {
    failure = errno != 0 ? errno : EIO;
  }
  if (std::fclose(file) != 0 && failure == 0) failure = errno != 0 ? errno : EIO;
  if (failure != 0) {
    error = "cannot write " + shown + ": " + std::strerror(failure);
    return false;
  }
  return true;
}

}  // namespace

bool write_output_file(const std::string& path, std::span<const uint8_t> bytes,
                       std::string& error) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::is_directory(status)) {
    error = "cannot write " + path + ": it is a directory";
    return false;
  }
  if (fs::exists(status) && !fs::is_regular_file(status))
    return write_all(path, path, bytes, error);

  const std::string temp = path + ".partial" + std::to_string(::getpid());
  if (!write_all(temp, path, bytes, error)) {
    fs::remove(temp, ec);
    return false;
  }
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    error = "cannot write " + path + ": " + ec.message();
    return false;
  }
  return true;
}

bool read_input_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                     size_t limit) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    error = "cannot read " + path + ": it is a directory";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot read " + path + ": " + reason();
    return false;
  }
  bytes.clear();
  uint8_t chunk[65536];
  size_t got = 0;
  bool too_large = false;
  while (!too_large && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    too_large = got > limit - bytes.size();
    if (!too_large) bytes.insert(bytes.end(), chunk, chunk + got);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (too_large) {
    bytes.clear();
    error = "cannot read " + path + ": longer than " + std::to_string(limit) + " bytes";
    return false;
  }
  if (failed) {
    error = "cannot read " + path + ": read error";
    return false;
  }
  return true;
}

}  // namespace tools
