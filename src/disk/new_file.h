#pragma once

#include <cstdint>
#include <span>
#include <string>

// Files written whole: the bytes go to a new file beside the place they are meant for, which
// takes that place only once every byte is on the disk, so a reader sees the old file or the
// new one and never half of one, and a failure or a kill keeps whatever was there. Every call
// returns 0 or an errno value; nothing throws. Safe in a process with threads: the mode bits
// are never set through the umask.
namespace disk {

class NewFile {
 public:
  NewFile() = default;
  ~NewFile();  // a file not put in place is discarded
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Starts the new file for `target` (a path whose links are already followed) in the
  // target's folder: without a name until it is put in place where the file system allows,
  // else as "<target>.cb-<pid>-XXXXXX", which a later save removes once this process is gone.
  // It gets the mode of the file it replaces, or for a new file 0666 less the umask.
  int open(const std::string& target);
  // Writes all of `bytes`; a write that stops short (a full disk, a file size limit) is ENOSPC
  // or the write's own error.
  int write(std::span<const uint8_t> bytes);
  // Puts every byte written so far on the disk.
  int sync();
  // Syncs the file and renames it over the target in one step.
  int put_in_place();
  // Syncs the file and gives it the target's name without replacing anything: when a file of
  // that name is there, "<stem> 2<ext>", "<stem> 3<ext>" … are tried. `placed` = the name used.
  int put_beside(std::string& placed);
  // Drops the file unless it was put in place.
  void discard();
  bool is_open() const { return fd_ >= 0; }

 private:
  int sync_and_name();

  int fd_ = -1;
  std::string target_;
  std::string temp_name_;  // its name while it is not in place, when it has one
};

// Writes `bytes` as the file `path` whole, or leaves what was there. A device or FIFO at
// `path` is written directly (it cannot be replaced); a directory is EISDIR.
int write_whole(const std::string& path, std::span<const uint8_t> bytes);

// Makes `copy` hold what `original` holds now, replacing any earlier `copy` in one step: a hard
// link where the file system allows, else a copy written whole. The original stays as it is.
int keep_copy(const std::string& original, const std::string& copy);

// The folder a path lies in: "." for a bare name.
std::string folder_of(const std::string& path);

}  // namespace disk
