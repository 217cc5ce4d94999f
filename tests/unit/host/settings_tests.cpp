/*
 * Checks how settings files and the command line are merged into one Options. apply_settings works
 * on the text of one file, changes the Options it is given and returns an error, empty when all is
 * well. load_options finds and reads the files named by a Places, puts the command line on top and
 * returns options and error together. Its tests build a Machine, so that the standard places lie
 * in a scratch directory and the real user's settings play no part.
 */
#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_book.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Makes the missing folders first, as the user's file lies several levels below HOME. The stream
// is a temporary, so the file is closed and complete when the statement ends.
void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A scratch machine: a system settings file and a HOME with the user's file, each written
// only when the case has one.
struct Machine {
  support::TempDir dir;
  Places places;
  // The places are filled in before anything is written, because user_settings() is worked out
  // from home. The XDG directories stay unset, so the user's file falls under home/.config.
  Machine(const std::string& system, const std::string& user) {
    places.system_settings = (dir.path / "etc" / "colourbook.conf").string();
    places.home = (dir.path / "home").string();
    if (!system.empty()) write(places.system_settings, system);
    if (!user.empty()) write(places.user_settings(), user);
  }
};

struct OrderCase {
  std::string what;
  // An empty text means the file does not exist.
  std::string system, user;
  std::vector<std::string> args;
  platform::Adapter display;
  // 0 is the default, left when no place sets a scale.
  int scale;
};

class SettingsOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(SettingsOrder, LoadOptions_LaterPlacesWin) {
  const OrderCase& c = GetParam();
  Machine machine(c.system, c.user);
  std::vector<std::string> args = c.args;
  // The scratch directory's name is known only now, so OWN in an argument is replaced by the real
  // path. In "--settings=OWN" just those three letters change and the option's name stays.
  for (std::string& arg : args)
    if (const size_t own = arg.find("OWN"); own != std::string::npos)
      arg.replace(own, 3, (machine.dir.path / "own.conf").string());
  // Written for every case, so a scale of 9 turning up where --settings is not given would show
  // that the file was read unasked.
  write(machine.dir.path / "own.conf", "scale = 9\n");
  // The views point into args, which must not change from here on.
  const std::vector<std::string_view> views(args.begin(), args.end());
  const CommandLine cl = load_options(views, machine.places);
  ASSERT_EQ(cl.error, "") << c.what;
  EXPECT_EQ(cl.options.display, c.display) << c.what;
  EXPECT_EQ(cl.options.scale, c.scale) << c.what;
}

using enum platform::Adapter;
// Places are merged setting by setting: with both files present, scale 3 comes from the user's and
// cga from the system's. --settings works differently and drops both files whole, so the system's
// cga is gone and display is back at vga.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsOrder,
    testing::Values(
        OrderCase{"no files: the defaults", "", "", {}, vga, 0},
        OrderCase{"the system's file", "scale = 2\ndisplay = cga\n", "", {}, cga, 2},
        OrderCase{"the user's file", "", "scale=3", {}, vga, 3},
        OrderCase{
            "the user's over the system's", "scale = 2\ndisplay = cga", "scale = 3", {}, cga, 3},
        OrderCase{"the command line over both", "scale = 2", "scale = 3", {"--scale", "4"}, vga, 4},
        OrderCase{"--settings in place of both",
                  "display = cga",
                  "scale = 3",
                  {"--settings", "OWN"},
                  vga,
                  9},
        OrderCase{
            "the command line over --settings", "", "", {"--settings=OWN", "--scale=5"}, vga, 5},
        OrderCase{"headless reads none",
                  "display = cga",
                  "display = cga",
                  {"--headless", "--input", "-"},
                  vga,
                  0}));

// Headless skips only the standard places; a file named on the command line is still read.
TEST(Settings, HeadlessReadsTheFileItIsGiven) {
  Machine machine("", "");
  const fs::path own = machine.dir.path / "own.conf";
  write(own, "# for the test rig\n\ndisplay = cga\nprinter = |cat\n");
  const std::string own_name = own.string();
  const std::vector<std::string_view> args{"--headless", "--input", "-", "--settings", own_name};
  const CommandLine cl = load_options(args, machine.places);
  ASSERT_EQ(cl.error, "");
  EXPECT_EQ(cl.options.display, platform::Adapter::cga);
  EXPECT_EQ(cl.options.printer, "|cat");
}

// Within one file the two settings together are an error, but a later place simply replaces the
// earlier choice. The user's folder therefore clears the system's user-folder, and --user-folder
// then empties folder again. The "fullscreen = no" shows that a false value also counts as set and
// overrides an earlier yes.
TEST(Settings, FolderAndUserFolderReplaceEachOtherAcrossPlaces) {
  Machine machine("user-folder = yes\nfullscreen = yes\n", "");
  const std::string folder = machine.dir.path.string();
  write(machine.places.user_settings(), "folder = " + folder + "\nfullscreen = no\n");
  CommandLine cl = load_options({}, machine.places);
  ASSERT_EQ(cl.error, "");
  EXPECT_EQ(cl.options.folder, folder);
  EXPECT_FALSE(cl.options.user_folder);
  EXPECT_FALSE(cl.options.fullscreen);

  const std::vector<std::string_view> args{"--user-folder"};
  cl = load_options(args, machine.places);
  ASSERT_EQ(cl.error, "");
  EXPECT_EQ(cl.options.folder, "");
  EXPECT_TRUE(cl.options.user_folder);
}

struct BadLine {
  std::string text;
  std::string error;  // the whole message after the file name
};

class SettingsErrors : public testing::TestWithParam<BadLine> {};

// The case's text starts with the line number, so "1: ..." is expected as "/etc/c.conf:1: ...".
TEST_P(SettingsErrors, ApplySettings_BadLine_NamesTheFileAndLine) {
  Options options;
  EXPECT_EQ(apply_settings(GetParam().text, "/etc/c.conf", options),
            "/etc/c.conf:" + GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsErrors,
    testing::Values(
        BadLine{"scale = 99", "1: scale must be a whole number from 1 to 16"},
        BadLine{"# comment\n\n  nonsense\n", "3: expected name = value"},
        BadLine{"= cga", "1: expected name = value"},
        BadLine{"colour = red", "1: unknown setting colour (did you mean folder?)"},
        BadLine{"headless = yes", "1: unknown setting headless (did you mean scale?)"},
        BadLine{"--scale = 2", "1: unknown setting --scale (did you mean scale?)"},
        BadLine{"Sacle = 2", "1: unknown setting sacle (did you mean scale?)"},
        BadLine{"fullscreen = maybe", "1: fullscreen takes yes or no (or true/false, on/off, 1/0)"},
        BadLine{"printer = \"lp", "1: the value's closing \" is missing"},
        BadLine{"printer = \"lp\" x", "1: only a # comment may follow the quoted value"},
        BadLine{"\xEF\xBB\xBFscale = 2\nSCALE = 3", "2: scale given twice"},
        BadLine{"display = ega", "1: display must be vga or cga"},
        BadLine{"print-delay = soon",
                "1: print-delay must be a whole number of seconds from 0 to 3600"},
        BadLine{"drawings = /no/such/dir", "1: drawings /no/such/dir: not a directory"},
        BadLine{"scale = 2\r\nscale = 3\r\n", "2: scale given twice"},
        BadLine{"folder = /\nuser-folder = yes", "2: folder and user-folder together"}));

struct GoodLines {
  std::string text;
  // LPT1.PRN in the table is the default, expected wherever the text sets no printer.
  std::string printer;
  int scale;
  bool fullscreen;
};

class SettingsForms : public testing::TestWithParam<GoodLines> {};

TEST_P(SettingsForms, ApplySettings_WhatPeopleWrite_IsTaken) {
  Options options;
  ASSERT_EQ(apply_settings(GetParam().text, "c.conf", options), "") << GetParam().text;
  EXPECT_EQ(options.printer, GetParam().printer) << GetParam().text;
  EXPECT_EQ(options.scale, GetParam().scale) << GetParam().text;
  EXPECT_EQ(options.fullscreen, GetParam().fullscreen) << GetParam().text;
}

// A # starts a comment after a blank but not inside a word, so out#1.prn stays whole. Quotes
// protect a # that follows a blank, and are themselves removed. Yes and no are taken in their
// other spellings and in either case.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsForms,
    testing::Values(GoodLines{"scale = 1 # small", "LPT1.PRN", 1, false},
                    GoodLines{"\xEF\xBB\xBFscale = 2\n", "LPT1.PRN", 2, false},
                    GoodLines{"Scale = 3\nFullScreen = Yes", "LPT1.PRN", 3, true},
                    GoodLines{"fullscreen = true", "LPT1.PRN", 0, true},
                    GoodLines{"fullscreen = ON # always", "LPT1.PRN", 0, true},
                    GoodLines{"fullscreen=0", "LPT1.PRN", 0, false},
                    GoodLines{"fullscreen = off", "LPT1.PRN", 0, false},
                    GoodLines{"printer = \"lp\"", "lp", 0, false},
                    GoodLines{"printer = \"out #1.prn\" # the kitchen's", "out #1.prn", 0, false},
                    GoodLines{"printer = out#1.prn", "out#1.prn", 0, false}));

TEST(Settings, QuotedLpIsTheSpooler) {
  // The quotes have to come off before the value is tested for the lp: form, or this would be
  // taken as a file name.
  Options options;
  ASSERT_EQ(apply_settings("printer = \"lp:Kitchen\"", "c.conf", options), "");
  EXPECT_EQ(options.spooler_queue, "Kitchen");
}

TEST(Settings, CommandLinePrinterReplacesTheQueueAndStyleOfTheFiles) {
  Machine machine("printer = lp:Kitchen\nprint-style = dots\nprint-delay = 20\n", "");
  CommandLine cl = load_options({}, machine.places);
  ASSERT_EQ(cl.error, "");
  EXPECT_EQ(cl.options.print_delay, 20);
  EXPECT_EQ(cl.options.spooler_queue, "Kitchen");
  EXPECT_EQ(cl.options.print_style, PrintStyle::dots);

  const std::vector<std::string_view> args{"--printer", "out.prn"};
  cl = load_options(args, machine.places);
  // A print style needs the spooler. The one from the file is let go here because the command line
  // has moved printing to a file.
  ASSERT_EQ(cl.error, "") << "the file's style is no error when lp is not used";
  EXPECT_EQ(cl.options.printer, "out.prn");
  EXPECT_FALSE(cl.options.spooler_queue);

  const std::vector<std::string_view> style_alone{"--print-style", "colour"};
  // Replaces the whole system file, so the Kitchen queue and the dots style are gone and only the
  // command line asks for a style.
  write(machine.places.system_settings, "printer = out.prn\n");
  EXPECT_NE(load_options(style_alone, machine.places).error, "")
      << "a style asked for on the command line without lp still is";
}

TEST(Settings, FileThatCannotBeReadIsAnError) {
  // With two empty texts no settings file is written, which leaves the user's path free for a
  // directory and then a FIFO.
  Machine machine("", "");
  // A directory where the user's file should be cannot be read.
  fs::create_directories(machine.places.user_settings());
  CommandLine cl = load_options({}, machine.places);
  EXPECT_EQ(cl.error,
            machine.places.user_settings() + ": cannot read the settings: it is a directory");
  // The directory has to go first, because mkfifo fails on a name that exists.
  fs::remove(machine.places.user_settings());

  // A FIFO nobody writes to is refused at once, not waited on.
  ASSERT_EQ(mkfifo(machine.places.user_settings().c_str(), 0600), 0);
  cl = load_options({}, machine.places);
  EXPECT_EQ(cl.error,
            machine.places.user_settings() + ": cannot read the settings: not a regular file");

  const fs::path large = machine.dir.path / "large.conf";
  // 2 bytes, 65536 x's and a newline make 65539 bytes, just over 64 KiB. The text is a valid
  // comment, so only its size can be refused.
  write(large, "# " + std::string(64 << 10, 'x') + "\n");
  const std::string large_name = large.string();
  struct Case {
    std::string file, error;
  };
  // /dev/zero never reaches an end, so it has to be turned down by its type and not by reading it.
  for (const Case& c :
       {Case{"/no/such/file.conf", "No such file or directory"},
        Case{"/dev/zero", "not a regular file"}, Case{large_name, "larger than 64 KiB"}}) {
    const std::vector<std::string_view> args{"--settings", c.file};
    EXPECT_EQ(load_options(args, machine.places).error,
              c.file + ": cannot read the settings: " + c.error);
  }
}

TEST(Settings, PlacesFollowTheXdgRules) {
  Places places;
  // Without HOME or XDG directories there is no place to look, and the answer is an empty path.
  EXPECT_EQ(places.user_settings(), "");
  EXPECT_EQ(places.user_folder(), "");
  places.home = "/home/dana";
  EXPECT_EQ(places.user_settings(), "/home/dana/.config/colourbook/colourbook.conf");
  EXPECT_EQ(places.user_folder(), "/home/dana/.local/share/colourbook");
  // The XDG rules accept only absolute paths, so this one is passed over and the path under HOME
  // stays. The absolute /data takes the place of .local/share.
  places.xdg_config_home = "relative/is/ignored";
  places.xdg_data_home = "/data";
  EXPECT_EQ(places.user_settings(), "/home/dana/.config/colourbook/colourbook.conf");
  EXPECT_EQ(places.user_folder(), "/data/colourbook");
}

}  // namespace
}  // namespace host
