/*
 * Maps a one-character picture code to a drawing number, finds or makes the user's own folder, and
 * replaces a drawing while keeping the previous one. Both disk functions return false with a full
 * message in `error`. The disk helpers they call report 0 or an errno value, which is put into
 * words here.
 */
#include "mkpic/user_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "disk/leftovers.h"
#include "disk/links.h"
#include "disk/new_file.h"
#include "disk/places.h"

namespace mkpic {

int picture_number(std::string_view code) {
  if (code.size() != 1) return 0;
  const char c = code[0];
  if (c >= '1' && c <= '9') return c - '0';
  // Letters carry on from the digits: 'A' gives 10 and 'U' gives 30, while 'V' matches no range
  // and gives 0.
  if (c >= 'A' && c <= 'U') return c - 'A' + 10;
  if (c >= 'a' && c <= 'u') return c - 'a' + 10;
  return 0;
}

bool user_folder(std::string& folder, std::string& error) {
  const disk::Places places = disk::Places::from_environment();
  const std::string made = places.book_folder();
  if (const std::string problem = places.home_problem(made); !problem.empty()) {
    error = made.empty() ? "cannot find the family's folder: neither XDG_DATA_HOME nor HOME is set"
                         : "cannot make the folder " + made + ": " + problem;
    return false;
  }
  if (const int failure = disk::make_private_folder(made); failure != 0) {
    error = "cannot make the folder " + made + ": " +
            (failure == ENOTDIR ? std::string("a file of that name is in the way")
                                : std::strerror(failure));
    return false;
  }
  // Set only on success, so a failed call leaves the caller's string as it was.
  folder = made;
  return true;
}

bool write_keeping_old(const std::string& path, std::span<const uint8_t> bytes, bool& kept,
                       std::string& error) {
  std::string target, refused;
  // From here on the work is done on `target`, so the backup lies beside the file a link leads to,
  // not beside the link.
  if (const int failure = disk::follow_own_links(path, target, refused); failure != 0) {
    error = failure == EPERM ? "not writing through " + refused +
                                   ": it is a link that another user could have made"
                             : "cannot write " + path + ": " + std::strerror(failure);
    return false;
  }
  struct stat st {};
  // `kept` is set before anything is written, so it means a backup was made only when the call
  // returns true.
  kept = ::stat(target.c_str(), &st) == 0;
  if (kept && !S_ISREG(st.st_mode)) {
    error = "cannot write " + path + ": it is not a file";
    return false;
  }
  disk::remove_leftovers(disk::folder_of(target));
  // The new drawing is on the disk before anything is replaced; then the old one is linked
  // (or copied) as the backup, and only then does the new one take its place, so a failure
  // at any step keeps the drawing and its backup as they were.
  disk::NewFile file;
  int failure = file.open(target);
  // Each step runs only if the one before gave 0, so `failure` holds the first error.
  if (failure == 0) failure = file.write(bytes);
  if (failure == 0) failure = file.sync();
  if (failure != 0) {
    error = "cannot write " + path + ": " + std::strerror(failure);
    return false;
  }
  if (kept) {
    const std::string backup = target + ".bak";
    if (const int kept_failure = disk::keep_copy(target, backup); kept_failure != 0) {
      error = "cannot keep the old drawing as " + backup + ": " + std::strerror(kept_failure);
      return false;
    }
  }
  if (const int placed = file.put_in_place(); placed != 0) {
    error = "cannot write " + path + ": " + std::strerror(placed);
    return false;
  }
  return true;
}

}  // namespace mkpic
