/*
 * Moves whole files between disk and memory, reporting failures as a false result and a sentence
 * in error. Writing is left to disk::write_whole. Named files and standard input share read_all,
 * which applies the limit while it reads, so the caller's vector never holds more than that.
 */
#include "common/output_file.h"

#include "disk/new_file.h"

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

}  // namespace

bool write_output_file(const std::string& path, std::span<const uint8_t> bytes,
                       std::string& error) {
  const int failure = disk::write_whole(path, bytes);
  if (failure == 0) return true;
  error = "cannot write " + path + ": " +
          (failure == EISDIR ? std::string("it is a directory") : std::strerror(failure));
  return false;
}

namespace {

// Messages name `shown`, the file the user asked for.
bool read_all(std::FILE* file, const std::string& shown, std::vector<uint8_t>& bytes,
              std::string& error, size_t limit) {
  bytes.clear();
  uint8_t chunk[65536];
  size_t got = 0;
  bool too_large = false;
  while (!too_large && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    // The size never exceeds the limit, so the subtraction cannot wrap. With a limit of 100000, a
    // first chunk of 65536 leaves room for 34464, and a next chunk of 34465 is refused.
    too_large = got > limit - bytes.size();
    if (!too_large) bytes.insert(bytes.end(), chunk, chunk + got);
  }
  if (too_large) {
    bytes.clear();
    error = "cannot read " + shown + ": longer than " + std::to_string(limit) + " bytes";
    return false;
  }
  // fread returns 0 both at the end and on an error; only ferror tells them apart.
  if (std::ferror(file) != 0) {
    error = "cannot read " + shown + ": read error";
    return false;
  }
  return true;
}

}  // namespace

bool read_input_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                     size_t limit) {
  std::error_code ec;
  // On Linux fopen can open a directory and only the first read fails, so it is caught here. A
  // missing path gives false and is left for fopen to report.
  if (fs::is_directory(path, ec)) {
    error = "cannot read " + path + ": it is a directory";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot read " + path + ": " + reason();
    return false;
  }
  const bool read = read_all(file, path, bytes, error, limit);
  std::fclose(file);
  return read;
}

bool read_standard_input(std::vector<uint8_t>& bytes, std::string& error, size_t limit) {
  return read_all(stdin, "standard input", bytes, error, limit);
}

}  // namespace tools
