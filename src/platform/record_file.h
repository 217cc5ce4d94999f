#pragma once

#include <array>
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
// directory after it (the bundled drawings). Beside them, the titles the folders give their
// drawings: set by the host before the run, read by the choice screen.
class Files {
 public:
  void set_read_fallback(std::string dir) { read_fallback_ = std::move(dir); }
  const std::string& read_fallback() const { return read_fallback_; }

  // Picture `number`'s own title (1 to 30), in code page 862 and in the order it is drawn;
  // the host has checked that it fits the choice screen's column. Empty: the built-in one.
  void set_title(int number, std::string title) {
    if (number >= 1 && number < static_cast<int>(titles_.size()))
      titles_[static_cast<size_t>(number)] = std::move(title);
  }
  const std::string& title(int number) const {
    static const std::string none;
    return number >= 1 && number < static_cast<int>(titles_.size())
               ? titles_[static_cast<size_t>(number)]
               : none;
  }

 private:
  std::string read_fallback_;
  std::array<std::string, 31> titles_;
};

// A binary file of fixed-size records. Every call returns a result code of io (0 = done);
// nothing throws. The program opens, uses and closes one within a single procedure.
class RecordFile {
 public:
  RecordFile(const Files& files, std::string name, size_t record_size);
  ~RecordFile();  // closes; a file being written and not closed is discarded
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens an existing regular file for reading: the name in the current directory, else in
  // the read fallback directory. A directory there counts as no file; a FIFO, device or
  // socket is a file that cannot be read (io::kAccessDenied), and opening it never blocks.
  uint16_t reset();
  // Creates the file for writing. The bytes go to a new file in the folder of the file the
  // name stands for (a symbolic link is followed), which close() puts in its place, so a
  // failed save leaves the earlier file intact. That new file has no name until close()
  // where the file system allows it; otherwise it has one that the next save removes if
  // this process dies. A FIFO or device there is written directly.
  uint16_t rewrite();
  uint16_t file_size(int32_t& records);  // whole records in a file opened by reset()
  // Reads up to `count` records into `buffer` (which must hold them); `done` = the whole
  // records read. A short last record is not counted.
  uint16_t block_read(std::span<uint8_t> buffer, size_t count, size_t& done);
  // Writes `count` records; a short write is reported as io::kDiskFull.
  uint16_t block_write(std::span<const uint8_t> buffer, size_t count, size_t& done);
  uint16_t close();

 private:
  enum class Mode { closed, reading, unnamed_temporary, named_temporary, direct };

  uint16_t put_in_place(Mode mode);

  const Files& files_;
  std::string name_;
  std::string target_;     // writing: the file that close() replaces
  std::string temp_name_;  // a named temporary file
  size_t record_size_;
  Mode mode_ = Mode::closed;
  int fd_ = -1;
};

}  // namespace platform
