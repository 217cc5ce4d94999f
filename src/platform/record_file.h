#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "disk/new_file.h"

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

// What the files device tells the machine it runs on, from within the program's own file
// calls and on its thread. Installed by the top of the run; none by default.
class FileObserver {
 public:
  virtual ~FileObserver() = default;
  // A save was refused for a reason the program has no words for (a link that another
  // account could have planted): one line for the user.
  virtual void save_refused(const std::string& line) = 0;
  // The file the program named `name` has just been saved whole and is in its place; the
  // screen still shows what was saved.
  virtual void saved(const std::string& name) = 0;
  // The file the program named `name` could not be created or written, and why: one line
  // for the user.
  virtual void save_failed(const std::string& /*name*/, const std::string& /*reason*/) {}
};

// Which file a name stood for at one moment: a file replaced since is another one.
struct FileIdentity {
  uint64_t device = 0, inode = 0;
  int64_t size = 0, modified_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

// Where files are looked for: the current directory, and for reading only a second
// directory after it (the bundled drawings). Beside them, the titles the folders give their
// drawings: set by the host before the run, read by the choice screen.
class Files {
 public:
  void set_read_fallback(std::string dir) { read_fallback_ = std::move(dir); }
  const std::string& read_fallback() const { return read_fallback_; }
  void set_observer(FileObserver* observer) { observer_ = observer; }
  FileObserver* observer() const { return observer_; }

  // Called by the program once a pass has its picture: `name` is the saved file it continues
  // (read just now), or empty when it started anew. A save that then replaces any other file
  // (a picture the pass did not continue, or one replaced since it was read) first keeps that
  // file as NAME.bak, so a new start never loses the one earlier picture.
  void continuing(const std::string& name);

  // For RecordFile: what was read last, and whether a save may replace `file` without a copy.
  void note_read(const std::string& name, const FileIdentity& file);
  bool is_continued(const FileIdentity& file) const;
  void note_saved(const FileIdentity& file);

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
  FileObserver* observer_ = nullptr;
  std::string last_read_name_;
  FileIdentity last_read_;
  bool has_continued_ = false;
  FileIdentity continued_;
  std::array<std::string, 31> titles_;
};

// Where a file is looked for when it is read.
enum class Lookup { with_fallback, here_only };

// A binary file of fixed-size records. Every call returns a result code of io (0 = done);
// nothing throws. The program opens, uses and closes one within a single procedure.
class RecordFile {
 public:
  RecordFile(Files& files, std::string name, size_t record_size,
             Lookup lookup = Lookup::with_fallback);
  ~RecordFile();  // closes; a file being written and not closed is discarded
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens an existing regular file for reading: the name in the current directory, else in
  // the read fallback directory. A directory there counts as no file; a FIFO, device or
  // socket is a file that cannot be read (io::kAccessDenied), and opening it never blocks.
  uint16_t reset();
  // Creates the file for writing. The bytes go to a new file in the folder of the file the
  // name stands for, which close() puts in its place, so a failed save leaves the earlier
  // file intact. A symbolic link is followed only where the user made it (disk/links.h);
  // another is refused (io::kAccessDenied) and told to the observer. A FIFO or device there
  // is written directly. Leftovers of crashed saves in that folder are removed.
  uint16_t rewrite();
  uint16_t file_size(int32_t& records);  // whole records in a file opened by reset()
  // Reads up to `count` records into `buffer` (which must hold them); `done` = the whole
  // records read. A short last record is not counted.
  uint16_t block_read(std::span<uint8_t> buffer, size_t count, size_t& done);
  // Writes `count` records; a short write is reported as io::kDiskFull.
  uint16_t block_write(std::span<const uint8_t> buffer, size_t count, size_t& done);
  // Ends reading, or puts the written file in place and tells the observer it was saved.
  uint16_t close();

 private:
  enum class Mode { closed, reading, new_file, direct };

  uint16_t create();
  uint16_t write_records(std::span<const uint8_t> buffer, size_t count, size_t& done);
  uint16_t finish(Mode mode);
  uint16_t put_in_place();
  // Tells the files' observer why `code` came, from errno as the failing call left it.
  uint16_t reported(uint16_t code, const char* what) const;

  Files& files_;
  std::string name_;
  std::string target_;  // writing: the file that close() replaces
  size_t record_size_;
  Lookup lookup_;
  Mode mode_ = Mode::closed;
  int fd_ = -1;  // reading, or writing a device directly
  disk::NewFile new_file_;
};

}  // namespace platform
