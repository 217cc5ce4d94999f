#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

// DOS input/output result codes, as the program reports them.
namespace io {
inline constexpr uint16_t kOk = 0;
inline constexpr uint16_t kFileNotFound = 2;
inline constexpr uint16_t kPathNotFound = 3;
inline constexpr uint16_t kAccessDenied = 5;
inline constexpr uint16_t kReadError = 100;
inline constexpr uint16_t kDiskFull = 101;
inline constexpr uint16_t kFileNotOpen = 103;
}  // namespace io

// Where files are looked for: the current directory, and for reading only a second
// directory after it (the bundled drawings).
class Files {
 public:
  void set_read_fallback(std::string dir) { read_fallback_ = std::move(dir); }
  const std::string& read_fallback() const { return read_fallback_; }

 private:
  std::string read_fallback_;
};

// A binary file of fixed-size records. Every call returns a result code of io (0 = done);
// nothing throws. The program opens, uses and closes one within a single procedure.
class RecordFile {
 public:
  RecordFile(const Files& files, std::string name, size_t record_size);
  ~RecordFile();  // closes; a file being written and not closed is discarded
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens an existing file for reading: the name in the current directory, else in the
  // read fallback directory.
  uint16_t reset();
  // Creates the file for writing. The bytes go to a new file beside it, which close()
  // renames over the old one, so a failed save leaves the earlier file intact.
  uint16_t rewrite();
  uint16_t file_size(int32_t& records);  // whole records in a file opened by reset()
  // Reads up to `count` records into `buffer` (which must hold them); `done` = the whole
  // records read. A short last record is not counted.
  uint16_t block_read(std::span<uint8_t> buffer, size_t count, size_t& done);
  // Writes `count` records; a short write is reported as io::kDiskFull.
  uint16_t block_write(std::span<const uint8_t> buffer, size_t count, size_t& done);
  uint16_t close();

 private:
  const Files& files_;
  std::string name_;
  std::string temp_name_;
  size_t record_size_;
  int fd_ = -1;
};

}  // namespace platform
