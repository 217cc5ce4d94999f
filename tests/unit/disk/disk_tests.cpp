// Files written whole, leftovers, links and the user's folders, on real files in a temporary
// folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "disk/leftovers.h"
#include "disk/links.h"
#include "disk/new_file.h"
#include "disk/places.h"
#include "support/run_book.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using support::read_bytes;
using support::write_bytes;

const std::vector<uint8_t> kBytes = {1, 2, 3, 4, 5};

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky. If
// stat fails, the zeroed struct makes the result 0 and the test goes on.
mode_t mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Sorted because a directory iterator promises no order. Every entry is listed, so a temporary
// file left behind makes a comparison fail.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The child is waited for, since an unreaped one would still hold its process number. It leaves by
// _exit so that it runs none of the test program's exit handlers.
pid_t dead_process() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST(NewFile, NewFileTakesTheUmaskAndAReplacedOneKeepsItsMode) {
  support::TempDir dir;
  // With umask 027 a file asked for as 0666 comes out as 0640. The umask belongs to the whole
  // process, so it is put back before anything else is created.
  const mode_t before = ::umask(027);
  EXPECT_EQ(disk::write_whole(dir.path / "new", kBytes), 0);
  ::umask(before);
  EXPECT_EQ(mode_of(dir.path / "new"), 0640u);
  write_bytes(dir.path / "old", {9});
  // 0600 differs from the usual mode of a new file, so keeping it shows that the mode was carried
  // over from the old file.
  fs::permissions(dir.path / "old", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(disk::write_whole(dir.path / "old", kBytes), 0);
  EXPECT_EQ(mode_of(dir.path / "old"), 0600u);
  EXPECT_EQ(read_bytes(dir.path / "old"), kBytes);
  EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"new", "old"}));
}

TEST(NewFile, AFailedWriteKeepsWhatWasThereAndLeavesNothing) {
  support::TempDir dir;
  write_bytes(dir.path / "kept", {9});
  fs::create_directory(dir.path / "folder");
  struct Case {
    fs::path path;
    int error;
  };
  // /dev/full is the Linux device on which every write fails with ENOSPC. The other two fail
  // because the target is a folder and because its parent does not exist.
  for (const Case& c : {Case{"/dev/full", ENOSPC}, Case{dir.path / "folder", EISDIR},
                        Case{dir.path / "missing/file", ENOENT}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(disk::write_whole(c.path, kBytes), c.error);
  }
  // A file that was opened and fully written, then discarded, must leave the old contents in place
  // and no temporary file beside them.
  disk::NewFile file;
  ASSERT_EQ(file.open(dir.path / "kept"), 0);
  ASSERT_EQ(file.write(kBytes), 0);
  file.discard();
  EXPECT_EQ(read_bytes(dir.path / "kept"), std::vector<uint8_t>{9});
  EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"folder", "kept"}));
}

TEST(NewFile, PutBesideNeverReplacesAnEarlierFile) {
  support::TempDir dir;
  write_bytes(dir.path / "1 picture.png", {9});
  // The number goes before the extension and counts up from 2: the first round finds only the
  // plain name taken, the second also finds "1 picture 2.png".
  for (const char* expected : {"1 picture 2.png", "1 picture 3.png"}) {
    disk::NewFile file;
    ASSERT_EQ(file.open(dir.path / "1 picture.png"), 0);
    ASSERT_EQ(file.write(kBytes), 0);
    std::string placed;
    ASSERT_EQ(file.put_beside(placed), 0);
    EXPECT_EQ(placed, (dir.path / expected).string());
  }
  EXPECT_EQ(read_bytes(dir.path / "1 picture.png"), std::vector<uint8_t>{9});
  EXPECT_EQ(names_in(dir.path).size(), 3u);
}

TEST(NewFile, KeepCopyReplacesTheEarlierCopyAndLeavesTheOriginal) {
  support::TempDir dir;
  write_bytes(dir.path / "fl1.col", kBytes);
  write_bytes(dir.path / "fl1.col.bak", {9});
  // The source comes first and the copy second; swapping them would overwrite the picture with its
  // backup.
  EXPECT_EQ(disk::keep_copy(dir.path / "fl1.col", dir.path / "fl1.col.bak"), 0);
  EXPECT_EQ(read_bytes(dir.path / "fl1.col.bak"), kBytes);
  EXPECT_EQ(read_bytes(dir.path / "fl1.col"), kBytes);
  EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"fl1.col", "fl1.col.bak"}));
}

TEST(Leftovers, GoneProcessesLeftoversOfEveryFileGoOthersStay) {
  support::TempDir dir;
  const std::string dead = std::to_string(dead_process());
  // The parent is a process that is surely still running while the test does.
  const std::string alive = std::to_string(getppid());
  // A leftover is a name followed by .cb-, a process number and six characters. The first of these
  // belongs to a living process, the second has no such ending, and the third has eight characters
  // at its end, so all three stay.
  const std::vector<std::string> kept = {"fl2.col.cb-" + alive + "-abcdef", "fl3.col",
                                         "notes.cb-" + dead + "-toolong7"};
  for (const std::string& name :
       {"fl2.col.cb-" + dead + "-Ab3dE9", "out.png.cb-" + dead + "-xyzxyz"})
    write_bytes(dir.path / name, {});
  for (const std::string& name : kept) write_bytes(dir.path / name, {});
  disk::remove_leftovers(dir.path);
  std::vector<std::string> sorted = kept;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(names_in(dir.path), sorted);
}

TEST(Links, TheUsersOwnLinksAreFollowedToTheEnd) {
  support::TempDir dir;
  fs::permissions(dir.path, fs::perms::owner_all);
  // The first link is relative to its own folder and the second absolute, so both forms are
  // followed. The final target "c" is never created and need not exist.
  fs::create_symlink("b", dir.path / "a");
  fs::create_symlink(dir.path / "c", dir.path / "b");
  std::string target, refused;
  EXPECT_EQ(disk::follow_own_links(dir.path / "a", target, refused), 0);
  EXPECT_EQ(target, (dir.path / "c").string());
  // Two links that point at each other have no end, which must come back as ELOOP instead of
  // running on.
  fs::create_symlink("loop2", dir.path / "loop1");
  fs::create_symlink("loop1", dir.path / "loop2");
  EXPECT_EQ(disk::follow_own_links(dir.path / "loop1", target, refused), ELOOP);
}

TEST(Places, ThePicturesFolderComesFromUserDirsElsePictures) {
  support::TempDir dir;
  disk::Places places;
  places.home = dir.path / "home";
  places.xdg_config_home = dir.path / "config";
  fs::create_directories(places.xdg_config_home);
  const fs::path dirs = fs::path(places.xdg_config_home) / "user-dirs.dirs";
  struct Case {
    const char* file;  // nullptr: none
    std::string pictures;
  };
  // $HOME is replaced by the home folder, an escaped quote loses its backslash, and a slash at the
  // end is dropped. A path that is neither absolute nor under $HOME falls back to Pictures. The
  // case without a file has to be first, because the file written by a later case stays there.
  const std::vector<Case> cases = {
      {nullptr, places.home + "/Pictures"},
      {"# from xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", places.home + "/Bilder"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/srv/t\\\"mu/\"\n", "/srv/t\"mu"},
      {"XDG_PICTURES_DIR=relative/path\n", places.home + "/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME\"\n", places.home},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "no file");
    if (c.file) support::write_text(dirs, c.file);
    EXPECT_EQ(places.pictures(), c.pictures);
  }
  places.xdg_config_home = "relative";  // ignored: ~/.config is read, which has none
  EXPECT_EQ(places.config_home(), places.home + "/.config");
  // The file in the old config folder still names $HOME itself, so getting Pictures here shows
  // that it is no longer read.
  EXPECT_EQ(places.pictures(), places.home + "/Pictures");
}

TEST(Places, HomeMustExistForAFolderUnderIt) {
  support::TempDir dir;
  disk::Places places;
  places.home = dir.path / "nowhere";
  EXPECT_NE(places.home_problem(places.book_folder()), "");
  // The book's folder now lies outside the missing home, so the home no longer matters.
  places.xdg_data_home = dir.path / "data";
  EXPECT_EQ(places.home_problem(places.book_folder()), "");
  // With no variables set there is no folder to name, and the empty path is reported as a missing
  // HOME.
  places = {};
  EXPECT_EQ(places.book_folder(), "");
  EXPECT_EQ(places.home_problem(places.book_folder()), "HOME is not set");
}

TEST(Places, NewFoldersAre0700AndAnExistingOneKeepsItsMode) {
  support::TempDir dir;
  fs::create_directory(dir.path / "shared");
  fs::permissions(dir.path / "shared", fs::perms::all);
  // Makes both missing levels in one call. Only those get 0700; the existing parent stays open to
  // all at 0777.
  EXPECT_EQ(disk::make_private_folder(dir.path / "shared/a/b"), 0);
  EXPECT_EQ(mode_of(dir.path / "shared"), 0777u);
  EXPECT_EQ(mode_of(dir.path / "shared/a"), 0700u);
  EXPECT_EQ(mode_of(dir.path / "shared/a/b"), 0700u);
  write_bytes(dir.path / "file", {});
  // A plain file stands where a parent folder is needed, so the error number is returned.
  EXPECT_EQ(disk::make_private_folder(dir.path / "file/x"), ENOTDIR);
}

}  // namespace
