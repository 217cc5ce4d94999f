// Where a run keeps its pictures and printouts, what it reads at start, and --version.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/run_book.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using support::run_book;

// Colours nothing, saves picture 1 with F10, then the script is used up.
const std::string kSaveFirstPicture = "type n\ntype 1\ntype y\nkey F10\n";
// Prints picture 1 with F9, then the script is used up.
const std::string kPrintFirstPicture = "type n\ntype 1\ntype y\nkey F9\n";

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // Changes the environment that programs started afterwards inherit; a nullopt value removes the
  // variable. The name is kept as a pointer, so it must outlive the object, as the string literals
  // used here do.
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // Copied into a string because a later setenv may invalidate what getenv returned.
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  // Runs on early returns from a failed ASSERT as well. A variable that was unset before is
  // removed again, not left empty.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  // A copy would restore the old value a second time, possibly in the middle of a test.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Names the bundled drawings outright, so a run in an empty scratch folder still has pictures to
// open.
std::vector<std::string> with_drawings(std::vector<std::string> args) {
  args.insert(args.end(), {"--drawings", support::bundled_drawings().string()});
  return args;
}

// With XDG_DATA_HOME removed, the user folder falls back to .local/share under HOME. The working
// folder must stay empty, which shows that nothing is saved where the book was started.
TEST(Folder, UserFolderIsMadeUnderAScratchHomeAndHoldsThePicture) {
  support::TempDir home, here;
  const ScopedEnv set_home("HOME", home.path.string());
  const ScopedEnv no_data_home("XDG_DATA_HOME", std::nullopt);
  const support::Run run = run_book(kSaveFirstPicture, with_drawings({"--user-folder"}), here.path);
  // 3 is the code of a run whose script is used up, not a failure.
  EXPECT_EQ(run.exit_code, 3) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::is_regular_file(home.path / ".local/share/colourbook/fl1.col"));
  EXPECT_TRUE(fs::is_empty(here.path));

  // The next run continues it from there: any key but Y keeps the saved picture.
  const support::Run again =
      run_book("type n\ntype 1\ntype n\nkey F10\n", with_drawings({"--user-folder"}), here.path);
  EXPECT_EQ(again.exit_code, 3) << again.err;
}

// The data folder named here does not exist yet, so the run has to make both levels. HOME is a
// scratch folder too, to show that .local is not made beside it.
TEST(Folder, UserFolderFollowsXdgDataHome) {
  support::TempDir home, data;
  const ScopedEnv set_home("HOME", home.path.string());
  const ScopedEnv set_data("XDG_DATA_HOME", (data.path / "deep/er").string());
  const support::Run run = run_book(kSaveFirstPicture, with_drawings({"--user-folder"}));
  EXPECT_EQ(run.exit_code, 3) << run.err;
  EXPECT_TRUE(fs::is_regular_file(data.path / "deep/er/colourbook/fl1.col"));
  EXPECT_FALSE(fs::exists(home.path / ".local"));
}

// Separates two kinds of relative path: the printer file goes into --folder with the pictures, the
// screenshot stays relative to the starting folder.
TEST(Folder, FolderTakesPicturesAndARelativePrinterFileButNotTheRunsOwnFiles) {
  support::TempDir here;
  fs::create_directory(here.path / "pictures");
  // A relative screenshot is meant from where the book was started.
  const support::Run run =
      support::run_binary(with_drawings({"--headless", "--input", "-", "--folder", "pictures",
                                         "--printer", "out.prn", "--screenshot", "shot.png"}),
                          here.path, kPrintFirstPicture);
  EXPECT_EQ(run.exit_code, 3) << run.err;
  EXPECT_TRUE(fs::is_regular_file(here.path / "pictures/out.prn"));
  EXPECT_TRUE(fs::is_regular_file(here.path / "shot.png"));
  EXPECT_FALSE(fs::exists(here.path / "pictures/shot.png"));

  const support::Run saved =
      run_book(kSaveFirstPicture, with_drawings({"--folder", "pictures"}), here.path);
  EXPECT_EQ(saved.exit_code, 3) << saved.err;
  EXPECT_TRUE(fs::is_regular_file(here.path / "pictures/fl1.col"));
}

// Both runs stop after the same three answers, so a difference between the screens can only come
// from the drawing that was opened.
TEST(Folder, PicturesAreLookedForInTheFolderFirst) {
  support::TempDir here;
  support::write_square_drawing(here.path);
  // The folder's own fl1.pic, a square, in place of the bundled first drawing.
  const support::Run run =
      run_book("type n\ntype 1\ntype y\nscreenshot " + (here.path / "s.png").string() + "\n",
               with_drawings({"--folder", here.path.string()}));
  ASSERT_EQ(run.exit_code, 3) << run.err;
  const support::Screen own = support::read_png(here.path / "s.png");
  // Run without --folder, for the bundled picture to compare with.
  const support::Run bundled = run_book("type n\ntype 1\ntype y\n", with_drawings({}));
  EXPECT_NE(own.pixels, bundled.screen.pixels);
}

// A folder that cannot be written brings a message but does not stop the book: the run still goes
// on to the end of its script.
TEST(Folder, FolderThatCannotBeWrittenIsNamedAtStart) {
  support::TempDir here;
  const fs::path locked = here.path / "locked";
  fs::create_directory(locked);
  // Other users must be able to pass through the scratch folder, or nobody could not reach the
  // locked one inside it.
  chmod(here.path.c_str(), 0755);
  chmod(locked.c_str(), 0555);
  const std::vector<std::string> book{"--headless", "--input", "-", "--folder", locked.string()};
  support::Run run;
  // Permission bits do not hold back the superuser, so the direct run proves something only for an
  // ordinary user.
  if (geteuid() != 0) {
    run = support::run_binary(book, here.path, "type n\n");
  } else {
    // The superuser may write any folder: the book runs as nobody, where nobody can reach it.
    std::vector<std::string> as_nobody{"--reuid=65534", "--regid=65534", "--clear-groups",
                                       COLOURBOOK_BINARY};
    // Tries --version first: if setpriv is absent or nobody cannot reach the binary, the test is
    // skipped and not failed.
    std::vector<std::string> probe = as_nobody;
    probe.push_back("--version");
    if (support::run_program("/usr/bin/setpriv", probe, here.path).exit_code != 0)
      GTEST_SKIP() << "nobody cannot run the book here";
    as_nobody.insert(as_nobody.end(), book.begin(), book.end());
    run = support::run_program("/usr/bin/setpriv", as_nobody, here.path, "type n\n");
  }
  chmod(locked.c_str(), 0755);
  EXPECT_EQ(run.exit_code, 3) << run.err;
  EXPECT_EQ(run.err, "colourbook: pictures cannot be saved in " + locked.string() +
                         " (it cannot be written); --user-folder keeps them in your own folder\n");
}

fs::perms mode_of(const fs::path& path) {
  // A missing path gives perms::unknown and no exception, so a comparison with the expected mode
  // fails for it as well.
  return fs::status(path).permissions();
}

size_t pictures_in(const fs::path& folder) {
  // The iterator would throw on a missing folder, and callers expect 0 when no export was made.
  // Entries of all kinds are counted.
  if (!fs::exists(folder)) return 0;
  return static_cast<size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(Folder, ExportGoesToColourbookInThePicturesFolderOfUserDirsAndFoldersAreMadePrivate) {
  support::TempDir home, here;
  const ScopedEnv set_home("HOME", home.path.string());
  const ScopedEnv no_data_home("XDG_DATA_HOME", std::nullopt);
  const ScopedEnv no_config_home("XDG_CONFIG_HOME", std::nullopt);
  // Made by the test with the usual 0777 less the umask; the 0755 expected further down therefore
  // assumes a umask of 022.
  fs::create_directories(home.path / ".config");
  support::write_text(home.path / ".config/user-dirs.dirs",
                      "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  const support::Run run =
      run_book(kSaveFirstPicture + kSaveFirstPicture, with_drawings({"--user-folder"}), here.path);
  EXPECT_EQ(run.exit_code, 3) << run.err;
  EXPECT_EQ(run.err, "");
  const fs::path exports = home.path / "Bilder/Colourbook";
  // The script saves twice, and the second export must not replace the first.
  ASSERT_EQ(pictures_in(exports), 2u);
  // Names carry the time only to the minute, so two saves within one minute would clash; the
  // second then gets \" 2\". The suffix is optional in the pattern because the minute may turn
  // between the saves.
  for (const auto& entry : fs::directory_iterator(exports))
    EXPECT_TRUE(std::regex_match(
        entry.path().filename().string(),
        std::regex("1 החתולים [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}-[0-9]{2}( 2)?\\.png")))
        << entry.path();
  // Each folder the run had to make, parents included, must be open to its owner only (0700).
  for (const char* made :
       {"Bilder", "Bilder/Colourbook", ".local", ".local/share", ".local/share/colourbook"})
    EXPECT_EQ(mode_of(home.path / made), fs::perms::owner_all) << made;
  EXPECT_EQ(mode_of(home.path / ".config"), fs::perms(0755));  // there before: left alone

  // No export when asked for none, nor without the user folder.
  EXPECT_EQ(
      run_book(kSaveFirstPicture, with_drawings({"--user-folder", "--export", "no"}), here.path)
          .exit_code,
      3);
  EXPECT_EQ(run_book(kSaveFirstPicture, with_drawings({}), here.path).exit_code, 3);
  // Still the two from the first run, so neither of the later runs added any.
  EXPECT_EQ(pictures_in(exports), 2u);
}

TEST(Settings, ExportSettingChoosesTheFolderOrNone) {
  support::TempDir here, home;
  const ScopedEnv set_home("HOME", home.path.string());
  const ScopedEnv no_data_home("XDG_DATA_HOME", std::nullopt);
  const ScopedEnv no_config_home("XDG_CONFIG_HOME", std::nullopt);
  // The value holds a space and is not quoted. This run has no user folder, so naming an export
  // folder is enough to turn exporting on.
  support::write_text(here.path / "to-dir.conf", "export = family pictures\n");
  support::write_text(here.path / "none.conf", "export = no\nuser-folder = yes\n");
  EXPECT_EQ(run_book(kSaveFirstPicture, with_drawings({"--settings", "to-dir.conf"}), here.path)
                .exit_code,
            3);
  EXPECT_EQ(pictures_in(here.path / "family pictures"), 1u);
  EXPECT_EQ(
      run_book(kSaveFirstPicture, with_drawings({"--settings", "none.conf"}), here.path).exit_code,
      3);
  // Shows that user-folder = yes from the same file took effect, so the missing Pictures folder is
  // due to export = no.
  EXPECT_TRUE(fs::exists(home.path / ".local/share/colourbook/fl1.col"));
  EXPECT_FALSE(fs::exists(home.path / "Pictures"));
}

// Covers a name that does not exist and one that is a plain file; both get the same message and
// the code for a bad command line.
TEST(Folder, FolderThatIsNoFolderIsABadCommandLine) {
  support::TempDir here;
  support::write_bytes(here.path / "file", {1});
  const fs::path home_file = here.path / "file";
  for (const std::string folder : {"no-such-dir", "file"}) {
    const support::Run run = run_book("type n\n", {"--folder", folder}, here.path);
    EXPECT_EQ(run.exit_code, 64) << folder;
    EXPECT_NE(run.err.find("--folder " + folder + ": not a directory"), std::string::npos)
        << run.err;
  }
  // A user folder that cannot be made: HOME is a file.
  const ScopedEnv set_home("HOME", home_file.string());
  const ScopedEnv no_data_home("XDG_DATA_HOME", std::nullopt);
  const support::Run run = run_book("type n\n", {"--user-folder"}, here.path);
  // The folders would have to be made below a plain file, which fails, and the path in the message
  // starts with that file.
  EXPECT_EQ(run.exit_code, 64);
  EXPECT_NE(run.err.find("cannot make the folder " + home_file.string()), std::string::npos)
      << run.err;
}

TEST(Settings, BadLineInTheUsersFileStopsAWindowRunBeforeItStarts) {
  support::TempDir home;
  const ScopedEnv set_home("HOME", home.path.string());
  const ScopedEnv no_config_home("XDG_CONFIG_HOME", std::nullopt);
  // Without a display no window can open, so getting 64 and the message about the settings shows
  // that the file is read first.
  const ScopedEnv no_display("DISPLAY", std::nullopt);
  const fs::path conf = home.path / ".config/colourbook/colourbook.conf";
  fs::create_directories(conf.parent_path());
  // 0 lies just below the allowed range of 1 to 16.
  support::write_bytes(conf, {'s', 'c', 'a', 'l', 'e', '=', '0', '\n'});
  const support::Run run = support::run_binary({});
  EXPECT_EQ(run.exit_code, 64);
  // Compared whole, so the file's path, line number 1 and the range must all be right and nothing
  // else may be printed.
  EXPECT_EQ(run.err, "colourbook: " + conf.string() +
                         ":1: scale must be a whole number from 1 to 16 (see --help)\n");

  // A headless run does not depend on it.
  const support::Run headless = run_book("type n\n");
  EXPECT_EQ(headless.exit_code, 3) << headless.err;
}

TEST(Settings, HelpNamesBothFiles) {
  const support::Run run = support::run_binary({"--help"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("/etc/colourbook/colourbook.conf"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("~/.config/colourbook/colourbook.conf"), std::string::npos) << run.out;
}

TEST(Version, EveryProgramSaysItsNameAndVersion) {
  const support::Run book = support::run_binary({"--version"});
  EXPECT_EQ(book.exit_code, 0);
  // COLOURBOOK_VERSION is a string literal that the compiler joins to its neighbours, so tests and
  // programs must be built with the same value.
  EXPECT_EQ(book.out, "colourbook " COLOURBOOK_VERSION "\n");
  for (const std::string tool : {"mkpic", "col2png", "escp2png"}) {
    const support::Run run = support::run_tool(tool, {"--version"});
    EXPECT_EQ(run.exit_code, 0) << tool;
    // The tools report themselves with the prefix colourbook-, although their files are called by
    // the short name.
    EXPECT_EQ(run.out, "colourbook-" + tool + " " COLOURBOOK_VERSION "\n");
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
