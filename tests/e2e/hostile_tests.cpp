// Hostile files and inputs: each case is one run, killed when it outlives its limit, so a
// regression that hangs fails here instead of stopping the suite.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "files/file_error.h"
#include "platform/record_file.h"
#include "support/costly_pictures.h"
#include "support/run_book.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using support::Run;

constexpr int kLimitMs = 20'000;  // the sanitizer build's slowest good run is far below
// The second field is the file to use as standard input, left empty here.
const support::Limits kLimits{kLimitMs, {}};
// The tools are found from the book's own binary, so book and tools come from one build tree.
const fs::path kCol2png = fs::path(COLOURBOOK_BINARY).parent_path() / "tools/col2png/col2png";
const fs::path kEscp2png = fs::path(COLOURBOOK_BINARY).parent_path() / "tools/escp2png/escp2png";

// The answers to the mouse question, the code prompt and the new-picture question. With "n" at the
// end the book goes on with the saved fl1.col; with "y", as in the next script, it starts from the
// drawing fl1.pic.
const std::string kContinue = "type n\ntype 1\ntype n\n";
const std::string kNewPicture = "type n\ntype 1\ntype y\n";

// Size 1 and colour 15 are fixed here, so this finds only texts drawn that way. The line must
// match as a whole.
bool traced(const Run& run, int x, int y, std::string_view text) {
  const std::string line = support::trace_line(x, y, 1, 15, text);
  return std::find(run.trace.begin(), run.trace.end(), line) != run.trace.end();
}

// Tells a file taken as missing from one that is there and cannot be read; the cases below need
// both answers.
bool shows_not_found(const Run& run) {
  return traced(run, 10, 100, files::texts::kFileNotFound);
}

// Names in `dir` that a save left beside fl1.col.
std::vector<std::string> temporaries(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // The ending ".cb-" is part of the prefix, so fl1.col itself, fl1.col.bak and a user's
    // fl1.col.backup are not counted.
    if (name.starts_with("fl1.col.cb-")) found.push_back(name);
  }
  return found;
}

// Opening a FIFO normally blocks until the other end is opened too, and in these cases nobody does
// that. A program that opens it like a plain file would hang until the limit.
void fifo(const fs::path& path) {
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
}

// The file must exist before it can be resized. Growing it leaves a hole that reads as zeros, so
// on a file system with sparse files even 16 GiB take next to no room.
void sparse_zeros(const fs::path& path, uintmax_t bytes) {
  support::write_bytes(path, {});
  fs::resize_file(path, bytes);
}

// A process id that no process has any more.
pid_t dead_process() {
  // The child has to be waited for: until then it stays in the process table, and its id would
  // still look alive to a probe with kill.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

Run book(const fs::path& dir, const std::string& script, std::vector<std::string> args = {}) {
  return support::run_book(script, args, dir, kLimits);
}

// A new picture from a drawing in the current directory, saved at once.
Run book_saving(const fs::path& dir) {
  support::write_square_drawing(dir);
  // One F10 right after the start, so each case that uses this tests a single save. The drawing
  // has to be written first, as the new picture is made from it.
  return book(dir, kNewPicture + "key F10\n");
}

// For the tools and for runs that need their own arguments; unlike book() it adds none. Relative
// names in `args` count from `dir`.
Run program(const fs::path& dir, const fs::path& binary, const std::vector<std::string>& args,
            const fs::path& standard_input = {}) {
  return support::run_limited(binary, args, dir, {kLimitMs, standard_input});
}

// Two printouts to `printer`, then the picture saved. Commands that outlive the book are
// ended afterwards by the process ids they left in `pids`.
Run printing(const fs::path& dir, const std::string& printer) {
  // The save comes last on purpose: fl1.col can exist afterwards only if the book got past both
  // printouts.
  Run run = book(dir, kNewPicture + "key F9\nkey F9\nkey F10\n", {"--printer", printer});
  std::ifstream pids(dir / "pids");
  // SIGKILL is sent once the run is over, so it cannot help the book to end. Without a pids file,
  // as in the FIFO case, the first read fails and nothing is killed.
  for (pid_t pid = 0; pids >> pid;) kill(pid, SIGKILL);
  return run;
}

const fs::path kMkpic = fs::path(COLOURBOOK_BINARY).parent_path() / "tools/mkpic/mkpic";
const fs::path kLineArt =
    fs::path(COLOURBOOK_SOURCE_DIR) / "tests/fixtures/tools/rooms_dark_on_white.png";
// Known contents for the victim's files, compared afterwards to show that no byte was changed.
const std::string kOwnWords = "# the victim's own\n";

// Two accounts and a family folder: `shared` belongs to root and the group users, which both
// daemon (the one running the book) and nobody (the one planting links) are in; daemon's own
// files are in `victim`.
constexpr uid_t kVictim = 1, kPlanter = 65534;
constexpr gid_t kFamily = 100;

// Needs root, since it gives files to other accounts. The assertions leave only this helper when
// they fail; the case itself goes on.
void family_folders(const fs::path& d) {
  // The victim does not own the temporary directory and must still be able to pass through it.
  ASSERT_EQ(::chmod(d.c_str(), 0755), 0);
  fs::create_directories(d / "shared");
  ASSERT_EQ(::chown((d / "shared").c_str(), 0, kFamily), 0);
  // Write permission for the group is what lets one member put a link where another member's
  // program will look for its file.
  ASSERT_EQ(::chmod((d / "shared").c_str(), 0775), 0);
  fs::create_directories(d / "victim");
  for (const char* name : {".profile", ".bashrc"})
    support::write_text(d / "victim" / name, kOwnWords);
  // The victim owns these files and could write them, so the system would not stop a write through
  // the link. Only the program's own refusal keeps them as they are.
  for (const fs::path& p : {d / "victim", d / "victim/.profile", d / "victim/.bashrc"})
    ASSERT_EQ(::chown(p.c_str(), kVictim, kVictim), 0);
}

// A link at `link` to `target` that the other account made.
void planted(const fs::path& link, const fs::path& target) {
  fs::create_symlink(target, link);
  // lchown changes the owner of the link itself. Plain chown would follow it and hand the victim's
  // file to the other account.
  ASSERT_EQ(::lchown(link.c_str(), kPlanter, kPlanter), 0);
}

// `command` run as the victim, in `dir`.
Run as_victim(const fs::path& dir, const std::vector<std::string>& command) {
  // The list of groups is replaced, so of the extra groups the victim keeps only the family's,
  // which is the one that opens the shared folder.
  std::vector<std::string> args = {"--reuid=" + std::to_string(kVictim),
                                   "--regid=" + std::to_string(kVictim),
                                   "--groups=" + std::to_string(kFamily)};
  args.insert(args.end(), command.begin(), command.end());
  return support::run_limited("/usr/bin/setpriv", args, dir, {kLimitMs, {}});
}

// The victim's book in the shared folder on `script`.
Run victims_book(const fs::path& d, const std::string& script) {
  // The script lies outside the shared folder, so that folder holds just the drawing, the link and
  // what the book makes.
  support::write_text(d / "script", script);
  support::write_square_drawing(d / "shared");
  // The book is started directly, with no trace or screenshot asked for, so these cases judge by
  // exit code, standard error and files.
  return as_victim(d / "shared",
                   {COLOURBOOK_BINARY, "--headless", "--input", (d / "script").string()});
}

void victims_files_untouched(const fs::path& d, const Run& r, const std::string& link) {
  EXPECT_EQ(support::read_text(d / "victim/.profile"), kOwnWords);
  EXPECT_EQ(support::read_text(d / "victim/.bashrc"), kOwnWords);
  // The message has to name the file and say that a link is the reason, so that the user can find
  // and remove it.
  EXPECT_NE(r.err.find(link), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("link"), std::string::npos) << r.err;
}

// A small file system that `d`/data is, full to the last byte, for the run of `work`; what
// it held afterwards is copied to `d`/after, and it is gone again before the call returns.
Run on_full_disk(const fs::path& d, const std::function<void(const fs::path& data)>& fill,
                 const std::function<Run()>& work) {
  fs::create_directories(d / "data");
  // Mounting needs root, hence needs_root in the case that comes here. On failure an empty Run is
  // returned and the failure is already recorded.
  if (::mount("tmpfs", (d / "data").c_str(), "tmpfs", 0, "size=256k") != 0) {
    ADD_FAILURE() << "cannot mount a tmpfs";
    return {};
  }
  // The files the case starts from go in first; after the filler there would be no room for them.
  fill(d / "data");
  const int fd = ::open((d / "data/filler").c_str(), O_WRONLY | O_CREAT, 0600);
  const std::vector<char> chunk(4096, 'x');
  // Writes until the system takes no more. 256 KiB hold at most 64 chunks of 4096 bytes, so this
  // ends quickly; a filler that could not be opened ends it at once, as the write then fails.
  while (::write(fd, chunk.data(), chunk.size()) > 0) {
  }
  ::close(fd);
  Run run = work();
  // Has to come before the unmount, because a tmpfs loses its contents with it. The checks then
  // read the copy under "after".
  fs::copy(d / "data", d / "after", fs::copy_options::recursive);
  ::umount((d / "data").c_str());
  return run;
}

// The bytes one book prints with one F9 on the square drawing.
std::vector<uint8_t> one_dump() {
  // A directory of its own, so the file holds this one printout and nothing from the case that
  // asks.
  support::TempDir alone;
  support::write_square_drawing(alone.path);
  book(alone.path, kNewPicture + "key F9\n", {"--printer", "one.prn"});
  return support::read_bytes(alone.path / "one.prn");
}

// Lost printouts are no error to report, so standard error stays empty. The saved picture shows
// that the keys after the printouts were still obeyed.
void printed_and_saved(const fs::path& dir, const Run& run) {
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::exists(dir / "fl1.col"));
}

// For tools that write out.png: a refusal is one line and leaves no picture, not even a part of
// one.
void refused_in_one_line(const fs::path& dir, const Run& run) {
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_FALSE(fs::exists(dir / "out.png"));
}

// One row of the table. EndsInTimeAsItShould calls `prepare`, `run` and `check` in this order on
// the same fresh directory, and compares the exit code and the time limit itself.
struct Case {
  const char* what;
  // May be null when the case needs no files. `drawings` is a second directory, which the book
  // looks into only if `run` passes it on.
  std::function<void(const fs::path& dir, const fs::path& drawings)> prepare;
  std::function<Run(const fs::path& dir, const fs::path& drawings)> run;
  int exit_code;
  // May be null when ending in time with the right exit code is all there is to ask. It is not
  // called after a timeout.
  std::function<void(const fs::path& dir, const Run& run)> check;
  bool needs_root = false;  // two accounts or a file system of its own
};

// GoogleTest finds this by the type of its argument and prints the case's words in its messages,
// instead of the bytes of the structure.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.what;
}

// mkpic on the picture `name` that `make` writes: refused in one line saying `says`, no
// drawing written, and never holding the memory the picture asks for. With `seconds`, mkpic
// is started under `ulimit -t seconds`, which it keeps: a picture that would run to the end
// of any limit costs the suite a second instead of the tool's own five.
Case costly_picture(const char* what, const std::string& name,
                    std::function<void(const fs::path& file)> make, const std::string& says,
                    int seconds = 0) {
  // In KiB to match peak_kib: 12 × 1024 × 1024 / 10 = 1258291.
  constexpr long kMostKib = 12L * 1024 * 1024 / 10;  // 1.2 GiB
  // The tool's limit is 5 s of processor time, which on a machine busy with the rest of the
  // suite can take many times that on the clock: the guard here only catches a hang.
  constexpr int kHangMs = 120'000;
  // The lambdas copy what they use. They run long after this function has returned, when its
  // parameters are gone, so capturing by reference would not do.
  return {what, [=](const fs::path& d, const fs::path&) { make(d / name); },
          [=](const fs::path& d, const fs::path&) {
            if (seconds == 0)
              return support::run_limited(kMkpic, {name, "out.pic"}, d, {kHangMs, {}});
            // After -c and its script, the next argument becomes $0, here mkpic, and the rest
            // become "$@". With exec, mkpic takes the shell's place, so exit code, peak memory and
            // processor limit are its own. The && keeps it from starting without a limit if ulimit
            // fails.
            return support::run_limited(
                "/bin/sh",
                {"-c", "ulimit -t " + std::to_string(seconds) + " && exec \"$0\" \"$@\"",
                 kMkpic.string(), name, "out.pic"},
                d, {kHangMs, {}});
          },
          1,
          [=](const fs::path& d, const Run& r) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
            if (seconds != 0) {
              // With `seconds` 1 the message must say "more than 1 s of processor", which shows
              // that mkpic took over the lower limit from its surroundings and did not count to
              // its own.
              const std::string kept = "more than " + std::to_string(seconds) + " s of processor";
              EXPECT_NE(r.err.find(kept), std::string::npos) << r.err;
            }
            EXPECT_FALSE(fs::exists(d / "out.pic"));
            // A picture may be refused in good words and still have been unpacked first; the peak
            // memory tells the two apart.
            EXPECT_LT(r.peak_kib, kMostKib);
          }};
}

// The body is made only when the case runs: every process of the suite registers the
// table, and some bodies are 100 MB.
std::function<void(const fs::path&)> svg_of(std::function<std::string()> body) {
  // `body` is copied into the returned function and called only when the case prepares its file.
  return [body](const fs::path& file) { support::write_text(file, support::svg_page(body())); };
}

// A square filled through `filter`'s primitives.
std::string filtered(const std::string& primitives) {
  // The second literal has the delimiter svg because its text contains a closing bracket followed
  // by a quote, in url(#f)", which would end a plain raw string too early.
  return R"(<filter id="f">)" + primitives +
         R"svg(</filter><rect width="400" height="400" filter="url(#f)"/>)svg";
}

// The room is reserved at once, so a body of 100 MB is not copied again and again as it grows.
std::string repeated(const std::string& text, size_t times) {
  std::string all;
  all.reserve(text.size() * times);
  for (size_t i = 0; i < times; ++i) all += text;
  return all;
}

// A path of 200 strokes drawn 12 to the fifth times through nested <use>.
std::string nested_uses() {
  // The attribute d is left open here. The loop adds the points, and the closing quote and bracket
  // follow when defs is put together.
  std::string path = R"(<path id="u0" fill="none" stroke="black" d="M0 0)";
  // The remainders keep all points within 0 to 399 while the line jumps about: i = 1 gives 37 91,
  // and i = 5 gives 185 55, as 455 % 400 is 55.
  for (int i = 0; i < 200; ++i)
    path += "L" + std::to_string(i * 37 % 400) + " " + std::to_string(i * 91 % 400);
  std::string defs = "<defs>" + path + "\"/>";
  // Each group uses the one below it 12 times. Sixty short elements thus stand for 12^5 = 248,832
  // drawings of the path, or 49,766,400 strokes, from a file of a few KB.
  for (int level = 1; level <= 5; ++level) {
    defs += "<g id=\"u" + std::to_string(level) + "\">" +
            repeated("<use xlink:href=\"#u" + std::to_string(level - 1) + "\"/>", 12) + "</g>";
  }
  return defs + R"(</defs><use xlink:href="#u5"/>)";
}

// Only a part of the message, looked for anywhere in the line.
constexpr char kTooCostly[] = "this picture is too costly to read";

// Built at the first call and kept, so the reference stays valid. A row reads: words, preparation,
// run, exit code, check, and true if it needs root. Exit code 3 means that the book lived to the
// end of its script.
const std::vector<Case>& cases() {
  static const std::vector<Case>
      table =
          {
              {"the coloured picture a link to /dev/zero is a file that cannot be read",
               [](const fs::path& d, const fs::path&) {
                 // Reading to the end of this file would not finish, as it has none. The book must
                 // go on, and must not say that the file was not found, because it is there.
                 fs::create_symlink("/dev/zero", d / "fl1.col");
               },
               [](const fs::path& d, const fs::path&) { return book(d, kContinue); }, 3,
               [](const fs::path&, const Run& r) { EXPECT_FALSE(shows_not_found(r)); }},
              {"the coloured picture a FIFO is not waited for",
               [](const fs::path& d, const fs::path&) { fifo(d / "fl1.col"); },
               [](const fs::path& d, const fs::path&) { return book(d, kContinue); }, 3, nullptr},
              {"settings from /dev/zero are refused, not read until the memory is full", nullptr,
               [](const fs::path& d, const fs::path&) {
                 // Settings that cannot be read count as a bad command line, hence 64 and no run
                 // at all.
                 return book(d, kNewPicture, {"--settings", "/dev/zero"});
               },
               64,
               [](const fs::path&, const Run& r) {
                 // The message names the file first and then the reason, so the user sees which of
                 // the files given is meant.
                 EXPECT_NE(r.err.find("/dev/zero: cannot read the settings: not a regular file"),
                           std::string::npos)
                     << r.err;
               }},
              {"settings from a FIFO nobody writes to are refused, not waited for",
               [](const fs::path& d, const fs::path&) { fifo(d / "settings.conf"); },
               [](const fs::path& d, const fs::path&) {
                 return book(d, kNewPicture, {"--settings", (d / "settings.conf").string()});
               },
               64, nullptr},
              {"the drawing a FIFO is not waited for",
               [](const fs::path& d, const fs::path&) { fifo(d / "fl1.pic"); },
               [](const fs::path& d, const fs::path&) { return book(d, kNewPicture); }, 3,
               [](const fs::path&, const Run& r) { EXPECT_TRUE(shows_not_found(r)); }},
              {"16 GiB of zero pairs is read only as far as the screen can need",
               [](const fs::path& d, const fs::path&) {
                 // The 16 is made a uintmax_t before the shift, since 16 << 30 does not fit into a
                 // 32-bit int.
                 sparse_zeros(d / "fl1.col", uintmax_t{16} << 30);
               },
               [](const fs::path& d, const fs::path&) {
                 // Leaves the book by its own keys, Esc and then "y", so the exit code is 0. That
                 // is reached only if the book got through loading and still takes keys.
                 return book(d, kContinue + "key Esc\ntype y\n");
               },
               0, nullptr},
              {"a directory named like the drawing counts as none: the drawings folder is tried",
               [](const fs::path& d, const fs::path& drawings) {
                 // The name exists but is no file to read. A search that stops at the first name
                 // that exists would end here and not reach the good drawing in the second folder.
                 fs::create_directory(d / "fl1.pic");
                 support::write_square_drawing(drawings);
               },
               [](const fs::path& d, const fs::path& drawings) {
                 return book(d, kNewPicture, {"--drawings", drawings.string()});
               },
               3,
               [](const fs::path&, const Run& r) {
                 EXPECT_FALSE(shows_not_found(r));
                 EXPECT_EQ(r.screen.at(0, 0), 1);  // the frame in the drawing's line colour
               }},
              {"saving through a link replaces the file it names, in its own folder",
               [](const fs::path& d, const fs::path&) {
                 fs::create_directory(d / "kept");
                 // One record of 7920 bytes, the block size also given to RecordFile below. All
                 // zeros, so that any real picture differs from it.
                 support::write_bytes(d / "kept/mine.col", std::vector<uint8_t>(7920, 0));
                 // The target of a relative link counts from the folder the link is in, so this
                 // means d/kept/mine.col wherever the book was started.
                 fs::create_symlink("kept/mine.col", d / "fl1.col");
               },
               [](const fs::path& d, const fs::path&) { return book_saving(d); }, 3,
               [](const fs::path& d, const Run&) {
                 // A save that renames its new file over fl1.col would put a plain file in the
                 // link's place and leave the old picture in "kept" untouched.
                 EXPECT_TRUE(fs::is_symlink(d / "fl1.col"));
                 const auto saved = support::read_bytes(d / "kept/mine.col");
                 EXPECT_EQ(saved.size() % 7920, 0u);
                 EXPECT_NE(saved, std::vector<uint8_t>(7920, 0));
                 EXPECT_TRUE(temporaries(d).empty());
                 EXPECT_TRUE(temporaries(d / "kept").empty());
               }},
              {"saving through a link to a file not there yet makes that file",
               [](const fs::path& d, const fs::path&) {
                 fs::create_directory(d / "kept");
                 // The target does not exist yet. Checks that follow the link report no file,
                 // although the name fl1.col is taken.
                 fs::create_symlink("kept/new.col", d / "fl1.col");
               },
               [](const fs::path& d, const fs::path&) { return book_saving(d); }, 3,
               [](const fs::path& d, const Run&) {
                 EXPECT_TRUE(fs::is_symlink(d / "fl1.col"));
                 EXPECT_EQ(fs::file_size(d / "kept/new.col") % 7920, 0u);
               }},
              {"saving through links that go round in a loop ends with 1",
               [](const fs::path& d, const fs::path&) {
                 // Each link names the other, so following them gives an error and no file. The
                 // exit code is 1, as for a file that cannot be created, and not 2, which the next
                 // case has for a full disk.
                 fs::create_symlink("other.col", d / "fl1.col");
                 fs::create_symlink("fl1.col", d / "other.col");
               },
               [](const fs::path& d, const fs::path&) { return book_saving(d); }, 1, nullptr},
              {"saving through a link to /dev/full shows the disk-full text and ends with 2",
               [](const fs::path& d, const fs::path&) {
                 fs::create_symlink("/dev/full", d / "fl1.col");
               },
               [](const fs::path& d, const fs::path&) { return book_saving(d); }, 2,
               [](const fs::path& d, const Run& r) {
                 // The user must be told the true reason on the screen, not only through the exit
                 // code.
                 EXPECT_TRUE(traced(r, 10, 10, files::texts::kNoRoom));
                 // The device was reached through the link, and the failed save must not have
                 // taken the link away or replaced it.
                 EXPECT_TRUE(fs::is_symlink(d / "fl1.col"));
               }},
              {"saving to a FIFO nobody reads fails at once: the file cannot be created",
               [](const fs::path& d, const fs::path&) { fifo(d / "fl1.col"); },
               [](const fs::path& d, const fs::path&) { return book_saving(d); }, 1, nullptr},
              {"a save removes what crashed saves left and keeps a running one's and the user's",
               [](const fs::path& d, const fs::path&) {
                 // A temporary name is the picture's name, ".cb-", a process id and six
                 // characters. The save judges by the id: the first belongs to no process, the
                 // second to this test, which is alive throughout the run.
                 const std::string dead = std::to_string(dead_process());
                 const std::string alive = std::to_string(getpid());
                 for (const std::string& name :
                      {"fl1.col.cb-" + dead + "-Ab3dE9", "fl1.col.cb-" + alive + "-xyzxyz",
                       std::string("fl1.col.backup")})
                   support::write_bytes(d / name, {1, 2, 3});
               },
               [](const fs::path& d, const fs::path&) { return book_saving(d); }, 3,
               [](const fs::path& d, const Run&) {
                 // The list must be exactly this one name. That proves three things: the dead
                 // process's file is gone, the living one's is kept, and this save left none of
                 // its own.
                 EXPECT_EQ(temporaries(d),
                           std::vector<std::string>{"fl1.col.cb-" + std::to_string(getpid()) +
                                                    "-xyzxyz"});
                 EXPECT_TRUE(fs::exists(d / "fl1.col.backup"));
                 EXPECT_EQ(fs::file_size(d / "fl1.col") % 7920, 0u);
               }},
              {"a save killed before its close leaves no file behind", nullptr,
               [](const fs::path& d, const fs::path&) {
                 // Uses RecordFile directly in a child, because the kill has to fall between the
                 // write and the close, a moment no key script can hit.
                 const pid_t child = fork();
                 if (child == 0) {
                   // The child leaves by _exit on any trouble, so it does not return into the test
                   // program and run the rest of the suite a second time. Its 1 is also distinct
                   // from the code expected of a kill.
                   if (chdir(d.c_str()) != 0) _exit(1);
                   platform::Files files;
                   platform::RecordFile file(files, "fl1.col", 7920);
                   const std::vector<uint8_t> block(7920, 7);
                   size_t done = 0;
                   if (file.rewrite() != 0 || file.block_write(block, 1, done) != 0) _exit(1);
                   // The block has been written and the file is still open. SIGKILL cannot be
                   // caught, so no destructor or exit handler gets a chance to tidy up.
                   raise(SIGKILL);
                 }
                 int status = 0;
                 waitpid(child, &status, 0);
                 Run r;
                 // The shell's way of telling a death by signal: 128 + 9 = 137 for SIGKILL. The
                 // row expects the same sum, so a child that ended with 1 fails the case.
                 r.exit_code = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
                 return r;
               },
               128 + SIGKILL, [](const fs::path& d, const Run&) { EXPECT_TRUE(fs::is_empty(d)); }},
              {"a new start over a saved picture keeps that one as fl1.col.bak",
               [](const fs::path& d, const fs::path&) {
                 // A picture of nothing but 3s is easy to recognise in the backup and differs from
                 // what the book will save.
                 support::write_bytes(d / "fl1.col", std::vector<uint8_t>(7920, 3));
               },
               [](const fs::path& d, const fs::path&) { return book_saving(d); }, 3,
               [](const fs::path& d, const Run&) {
                 // The backup must be the old picture byte for byte, and the next line shows that
                 // fl1.col was really written anew.
                 EXPECT_EQ(support::read_bytes(d / "fl1.col.bak"), std::vector<uint8_t>(7920, 3));
                 EXPECT_NE(support::read_bytes(d / "fl1.col"), std::vector<uint8_t>(7920, 3));
               }},
              {"a save removes what crashed writers left for any picture of the folder",
               [](const fs::path& d, const fs::path&) {
                 // Leftovers of pictures 2 and 30, and of a backup, while the book saves only
                 // picture 1. A save that tidied up only after its own name would leave both.
                 const std::string dead = std::to_string(dead_process());
                 for (const std::string& name :
                      {"fl2.col.cb-" + dead + "-Ab3dE9", "fl30.col.bak.cb-" + dead + "-000000"})
                   support::write_bytes(d / name, {});
               },
               [](const fs::path& d, const fs::path&) { return book_saving(d); }, 3,
               [](const fs::path& d, const Run&) {
                 // Looks for the mark anywhere in each name, so a leftover of this very save would
                 // fail the case too.
                 for (const auto& entry : fs::directory_iterator(d))
                   EXPECT_EQ(entry.path().filename().string().find(".cb-"), std::string::npos)
                       << entry.path();
               }},
              {"a picture link another user planted in a shared folder is not saved through",
               [](const fs::path& d, const fs::path&) {
                 family_folders(d);
                 // Comes after family_folders, which makes the folder for the link and the file it
                 // points to.
                 planted(d / "shared/fl1.col", d / "victim/.profile");
               },
               [](const fs::path& d, const fs::path&) {
                 return victims_book(d, kNewPicture + "key F10\n");
               },
               1,
               [](const fs::path& d, const Run& r) {
                 victims_files_untouched(d, r, "fl1.col");
                 // The book refuses the link and leaves it where it is; it neither removes it nor
                 // saves beside it under that name.
                 EXPECT_TRUE(fs::is_symlink(d / "shared/fl1.col"));
               },
               true},
              {"a printer-file link another user planted in a shared folder is not printed into",
               [](const fs::path& d, const fs::path&) {
                 family_folders(d);
                 // victims_book passes no --printer, so this is the name the book prints into by
                 // itself. Unlike a refused save, a refused printout does not end the book: the
                 // code is 3.
                 planted(d / "shared/LPT1.PRN", d / "victim/.bashrc");
               },
               [](const fs::path& d, const fs::path&) {
                 return victims_book(d, kNewPicture + "key F9\n");
               },
               3,
               [](const fs::path& d, const Run& r) { victims_files_untouched(d, r, "LPT1.PRN"); },
               true},
              {"a drawing link another user planted in the family's folder is not written through",
               [](const fs::path& d, const fs::path&) {
                 family_folders(d);
                 fs::copy_file(kLineArt, d / "rooms.png");
                 // mkpic keeps its slots in the folder colourbook under XDG_DATA_HOME, which the
                 // run points at the shared folder. It is made here with the family's rights, so
                 // that the link in it is one a member could have made.
                 fs::create_directory(d / "shared/colourbook");
                 ASSERT_EQ(::chown((d / "shared/colourbook").c_str(), 0, kFamily), 0);
                 ASSERT_EQ(::chmod((d / "shared/colourbook").c_str(), 0775), 0);
                 planted(d / "shared/colourbook/fl2.pic", d / "victim/.profile");
               },
               [](const fs::path& d, const fs::path&) {
                 // env sets the variable after setpriv has changed the account, and then starts
                 // mkpic, which therefore runs as the victim.
                 return as_victim(d, {"/usr/bin/env", "XDG_DATA_HOME=" + (d / "shared").string(),
                                      kMkpic.string(), "--slot", "2", "rooms.png"});
               },
               1,
               [](const fs::path& d, const Run& r) {
                 victims_files_untouched(d, r, "fl2.pic");
                 // No backup either: mkpic has to refuse before it begins to move the old drawing
                 // aside.
                 EXPECT_FALSE(fs::exists(d / "shared/colourbook/fl2.pic.bak"));
               },
               true},
              {"mkpic --slot on a full disk keeps the drawing and the older backup",
               [](const fs::path& d, const fs::path&) { fs::copy_file(kLineArt, d / "rooms.png"); },
               [](const fs::path& d, const fs::path&) {
                 return on_full_disk(
                     d,
                     [](const fs::path& data) {
                       // Both files are there before the disk is filled up. The short texts stand
                       // for a drawing in use and the backup of an earlier one.
                       fs::create_directory(data / "colourbook");
                       support::write_text(data / "colourbook/fl2.pic", "old");
                       support::write_text(data / "colourbook/fl2.pic.bak", "older");
                     },
                     [&] {
                       return program(d, "/usr/bin/env",
                                      {"XDG_DATA_HOME=" + (d / "data").string(), kMkpic.string(),
                                       "--slot", "2", "rooms.png"});
                     });
               },
               1,
               [](const fs::path& d, const Run&) {
                 // Making room by moving "old" over "older" before the new drawing is written
                 // would lose the older backup and fail here.
                 EXPECT_EQ(support::read_text(d / "after/colourbook/fl2.pic"), "old");
                 EXPECT_EQ(support::read_text(d / "after/colourbook/fl2.pic.bak"), "older");
                 // Exactly two entries, so no half-written file stays behind. The filler lies one
                 // folder up and is not counted.
                 EXPECT_EQ(std::distance(fs::directory_iterator(d / "after/colourbook"),
                                         fs::directory_iterator()),
                           2);
               },
               true},
              {"mkpic --slot past the file size limit fails and leaves no part of a drawing",
               [](const fs::path& d, const fs::path&) { fs::copy_file(kLineArt, d / "rooms.png"); },
               [](const fs::path& d, const fs::path&) {
                 // The shell allows files of one block only and then becomes mkpic through exec.
                 // Going over the limit raises SIGXFSZ, which by default kills the process, so an
                 // exit code of 1 with a message means that mkpic lived to report the failure.
                 return program(d, "/usr/bin/env",
                                {"XDG_DATA_HOME=" + (d / "data").string(), "/bin/sh", "-c",
                                 "ulimit -f 1; exec \"$0\" --slot 3 rooms.png", kMkpic.string()});
               },
               1,
               [](const fs::path& d, const Run& r) {
                 EXPECT_NE(r.err.find("fl3.pic"), std::string::npos) << r.err;
                 // is_empty throws if the folder is missing, so mkpic must have made it, and must
                 // have cleared away whatever it had begun to write there.
                 EXPECT_TRUE(fs::is_empty(d / "data/colourbook"));
               }},
              {"a screenshot line's file counts from where the book started",
               [](const fs::path& d, const fs::path&) { fs::create_directory(d / "pictures"); },
               [](const fs::path& d, const fs::path&) {
                 // --folder moves the book into "pictures" for its own files. The name in the
                 // script was given by someone standing in the starting folder and has to be taken
                 // from there.
                 return book(d, "screenshot shot.png\n", {"--folder", "pictures"});
               },
               3,
               [](const fs::path& d, const Run&) {
                 EXPECT_TRUE(fs::exists(d / "shot.png"));
                 EXPECT_FALSE(fs::exists(d / "pictures/shot.png"));
               }},
              {"a HOME that does not exist is refused, not made", nullptr,
               [](const fs::path& d, const fs::path&) {
                 // XDG_DATA_HOME is removed, or a value from the tester's own environment could
                 // take the place of HOME. Two levels are missing, so the check on "nowhere" would
                 // notice if even the upper one had been made.
                 return program(d, "/usr/bin/env",
                                {"-u", "XDG_DATA_HOME", "HOME=" + (d / "nowhere/home").string(),
                                 COLOURBOOK_BINARY, "--user-folder", "--headless", "--input", "-"});
               },
               64, [](const fs::path& d, const Run&) { EXPECT_FALSE(fs::exists(d / "nowhere")); }},
              {"four books printing into one file never mix their printouts",
               [](const fs::path& d, const fs::path&) { support::write_square_drawing(d); },
               [](const fs::path& d, const fs::path&) {
                 std::vector<std::thread> books;
                 // All four elements exist before the first thread starts, so the reference each
                 // thread writes through stays valid. Each thread has its own Run, and they are
                 // read only after the joins.
                 std::vector<Run> runs(4);
                 std::string script = kNewPicture;
                 for (int i = 0; i < 10; ++i) script += "key F9\n";
                 for (Run& run : runs)
                   books.emplace_back([&, script] {
                     run = book(d, script, {"--printer", (d / "shared.prn").string()});
                   });
                 for (std::thread& t : books) t.join();
                 // Hands on the first run that went wrong, if there is one, so that the common
                 // check shows its exit code and messages.
                 for (const Run& run : runs)
                   if (run.exit_code != 3) return run;
                 return runs[0];
               },
               3,
               [](const fs::path& d, const Run&) {
                 // Four books with ten printouts each make 40. All print the same drawing, so the
                 // order in which the books take turns does not matter, while a printout broken
                 // into by another one changes the bytes.
                 const std::vector<uint8_t> dump = one_dump();
                 std::vector<uint8_t> all;
                 for (int i = 0; i < 40; ++i) all.insert(all.end(), dump.begin(), dump.end());
                 // Compared inside EXPECT_TRUE, so a failure does not print the contents of both
                 // files.
                 EXPECT_TRUE(support::read_bytes(d / "shared.prn") == all);
               }},
              {"an input script from /dev/zero is refused in one line", nullptr,
               [](const fs::path& d, const fs::path&) {
                 return program(d, COLOURBOOK_BINARY, {"--headless", "--input", "/dev/zero"});
               },
               64,
               [](const fs::path&, const Run& r) {
                 EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
                 // The script is refused for its length, so reading stops at a bound and does not
                 // wait for an end that will not come.
                 EXPECT_NE(r.err.find("longer than"), std::string::npos) << r.err;
               }},
              {"an endless input script on standard input is refused", nullptr,
               [](const fs::path& d, const fs::path&) {
                 return program(d, COLOURBOOK_BINARY, {"--headless", "--input", "-"}, "/dev/zero");
               },
               64, nullptr},
              {"500 lines of a million keys, then a bad line: refused, counts kept as counts",
               nullptr,
               [](const fs::path& d, const fs::path&) {
                 // Together 500 million presses, and F1 is two bytes each time, so a list of the
                 // single keys would take 1,000,000,000 bytes. The bad line at the end makes the
                 // book refuse the script once all of it has been read.
                 std::string script;
                 for (int i = 0; i < 500; ++i) script += "key F1 1000000\n";
                 return book(d, script + "key F1 lots\n");
               },
               64,
               [](const fs::path&, const Run& r) {
                 EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
                 EXPECT_NE(r.err.find("line 501"), std::string::npos) << r.err;
               }},
              {"col2png on /dev/zero refuses it in one line", nullptr,
               [](const fs::path& d, const fs::path&) {
                 return program(d, kCol2png, {"/dev/zero", "out.png"});
               },
               1, refused_in_one_line},
              {"col2png on 16 GiB refuses it unread",
               [](const fs::path& d, const fs::path&) {
                 // Unlike /dev/zero this is a regular file with a known size, so a check of the
                 // file type alone would let it through.
                 sparse_zeros(d / "big.col", uintmax_t{16} << 30);
               },
               [](const fs::path& d, const fs::path&) {
                 return program(d, kCol2png, {"big.col", "out.png"});
               },
               1, nullptr},
              {"col2png on an endless standard input refuses it", nullptr,
               [](const fs::path& d, const fs::path&) {
                 // /dev/stdin goes through the tool's way of opening a named file, while the bytes
                 // come from the endless device given as standard input.
                 return program(d, kCol2png, {"/dev/stdin", "out.png"}, "/dev/zero");
               },
               1, nullptr},
              {"a printer command that never reads nor ends is not waited for",
               [](const fs::path& d, const fs::path&) { support::write_square_drawing(d); },
               [](const fs::path& d, const fs::path&) {
                 // The command writes down its process id and then becomes sleep by exec, which
                 // keeps the id, so printing() can end it. Two printouts start two commands, hence
                 // the appending. Waiting for them would cost 30 s each, more than the limit of 20
                 // s.
                 return printing(d, "|echo $$ >> pids; exec sleep 30");
               },
               3, printed_and_saved},
              {"a printer command that closes its input and lives on is not waited for",
               [](const fs::path& d, const fs::path&) { support::write_square_drawing(d); },
               [](const fs::path& d, const fs::path&) {
                 // Here the pipe has no reader left although the command lives on, so a write gets
                 // a broken pipe, where the case before ends up with a full one.
                 return printing(d, "|echo $$ >> pids; exec 0<&-; exec sleep 30");
               },
               3, printed_and_saved},
              {"a printer FIFO that nobody reads loses the dumps at once",
               [](const fs::path& d, const fs::path&) {
                 support::write_square_drawing(d);
                 // A FIFO without a reader cannot be written to. The book has to notice this on
                 // opening and go on, as the save after the two printouts shows.
                 fifo(d / "lpt.fifo");
               },
               [](const fs::path& d, const fs::path&) { return printing(d, "lpt.fifo"); }, 3,
               printed_and_saved},
              {"escp2png on /dev/zero refuses it in one line", nullptr,
               [](const fs::path& d, const fs::path&) {
                 return program(d, kEscp2png, {"/dev/zero", "out.png"});
               },
               1, refused_in_one_line},
              {"escp2png on 205 form feeds writes the one sheet that has a dot",
               [](const fs::path& d, const fs::path&) {
                 // The first five bytes put the dot on the first sheet, and resizing adds 205 form
                 // feeds, 210 bytes in all. Blank sheets must not become files, so out.png is the
                 // only name printed.
                 std::vector<uint8_t> feeds = {0x1B, 'K', 1, 0, 0x80};
                 feeds.resize(feeds.size() + 205, '\f');
                 support::write_bytes(d / "feeds.prn", feeds);
               },
               [](const fs::path& d, const fs::path&) {
                 return program(d, kEscp2png, {"--dpi", "720", "feeds.prn", "out.png"});
               },
               0, [](const fs::path&, const Run& r) { EXPECT_EQ(r.out, "out.png\n"); }},
              costly_picture(
                  "mkpic on an SVG turbulence of a billion octaves", "turbulence.svg",
                  svg_of(
                      [] {
                        return filtered(
                            R"(<feTurbulence baseFrequency="0.05" numOctaves="1000000000"/>)");
                      }),
                  kTooCostly, 1),
              costly_picture("mkpic on an SVG of ten dilations by 5000", "morphology.svg",
                             svg_of(
                                 [] {
                                   return filtered(repeated(
                                       R"(<feMorphology operator="dilate" radius="5000"/>)", 10));
                                 }),
                             kTooCostly, 1),
              costly_picture("mkpic on an SVG of 300 blurs", "blur.svg",
                             svg_of(
                                 [] {
                                   return filtered(
                                       repeated(R"(<feGaussianBlur stdDeviation="50"/>)", 300));
                                 }),
                             kTooCostly, 1),
              costly_picture("mkpic on an SVG drawing a path 12 to the fifth times through use",
                             "uses.svg", svg_of(nested_uses), kTooCostly, 1),
              costly_picture(
                  "mkpic on 100 MB of SVG rectangles", "rectangles.svg",
                  svg_of(
                      [] {
                        // Each row is 108 bytes long, so 970,000 of them make 104,760,000 bytes,
                        // just under 100 MiB. No `seconds` is given, so this case meets mkpic's
                        // own limit.
                        return repeated(
                            R"(<rect x="10" y="20" width="30" height="40" fill="#102030" )"
                            R"(stroke="#405060" stroke-width="2" opacity="0.5"/>)"
                            "\n",
                            970'000);
                      }),
                  kTooCostly),
              costly_picture(
                  "mkpic on a compressed SVG that expands to 4 GiB", "bomb.svgz",
                  [](const fs::path& file) {
                    // Spaces inside the page, a MiB at a time.
                    const std::string page = support::svg_page("");
                    // The last "<" begins the closing tag. The page is cut there, and the spaces
                    // go between the two parts, so the expanded text would still be a well-formed
                    // page.
                    const size_t end = page.rfind('<');
                    // 4096 blocks of 1 MiB are 4 GiB once expanded. Compressed, the repeated
                    // spaces stay small, so the size of the file gives no warning.
                    support::write_bytes(
                        file, support::deflate_repeated(
                                  std::vector<uint8_t>(page.begin(), page.begin() + end),
                                  std::vector<uint8_t>(size_t{1} << 20, ' '), 4096,
                                  std::vector<uint8_t>(page.begin() + end, page.end()), true));
                  },
                  "expands to more than any picture it takes"),
              costly_picture(
                  "mkpic on an SVG holding a 32768 x 32768 PNG", "holds.svg",
                  [](const fs::path& file) {
                    // The picture sits inside the SVG as base64 text. Unpacked it would have 32768
                    // × 32768 = 1,073,741,824 pixels, so mkpic must refuse it by its dimensions,
                    // which the message has to name.
                    support::write_text(
                        file,
                        support::svg_page(
                            R"(<image width="400" height="400" xlink:href="data:image/png;base64,)" +
                            support::base64(support::white_png(32768)) + R"("/>)"));
                  },
                  "holds a picture of 32768 x 32768 pixels"),
              costly_picture(
                  "mkpic on a progressive JPEG repeating a scan 6000 times", "scans.jpg",
                  [](const fs::path& file) {
                    // Every scan of a progressive JPEG can go over the picture again, so the work
                    // grows with their number while the dimensions stay ordinary.
                    support::progressive_jpeg_repeating_a_scan(file, 1500, 6000);
                  },
                  kTooCostly),
              {"escp2png on 1 MiB of random bytes",
               [](const fs::path& d, const fs::path&) {
                 // The seed is fixed and the sequence of mt19937 is laid down by the C++ standard,
                 // so each run gets the same bytes and a failure can be repeated.
                 std::mt19937 random(11);
                 std::vector<uint8_t> noise(size_t{1} << 20);
                 for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
                 support::write_bytes(d / "noise.prn", noise);
               },
               [](const fs::path& d, const fs::path&) {
                 // Noise is no error to the tool: it has to make what it can of the bytes and end
                 // with 0.
                 return program(d, kEscp2png, {"noise.prn", "out.png"});
               },
               0, nullptr},
              {"escp2png on one 32 KB raster command of the largest dots",
               [](const fs::path& d, const fs::path&) {
                 // Eight bytes of command and 16,380 pairs make 8 + 32,760 = 32,768 bytes.
                 std::vector<uint8_t> raster = {0x1B, '.', 1, 255, 255, 255, 255, 255};
                 for (int i = 0; i < 16380; ++i) raster.insert(raster.end(), {0x81, 0xFF});
                 support::write_bytes(d / "raster.prn", raster);
               },
               [](const fs::path& d, const fs::path&) {
                 return program(d, kEscp2png, {"raster.prn", "out.png"});
               },
               0, nullptr},
          };
  return table;
}

class Hostile : public testing::TestWithParam<Case> {};

TEST_P(Hostile, EndsInTimeAsItShould) {
  const Case& c = GetParam();
  SCOPED_TRACE(c.what);
  // Skipped and not failed, so the suite can be run from an ordinary account; such a run says
  // nothing about these cases.
  if (c.needs_root && geteuid() != 0) GTEST_SKIP() << "needs root: " << c.what;
  support::TempDir dir, drawings;
  if (c.prepare) c.prepare(dir.path, drawings.path);
  const support::Run run = c.run(dir.path, drawings.path);
  // Does not stop the test, so a run that was killed also shows its exit code and what it wrote to
  // standard error.
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
  // After a timeout the files are those of a program cut off midway, and further failures would
  // only hide the real one.
  if (c.check && !run.timed_out) c.check(dir.path, run);
}

// The test's name: the case's words run together, capitalised.
std::string name_of(const testing::TestParamInfo<Case>& p) {
  // GoogleTest takes only letters, digits and underscores in these names, and each name once. "a
  // HOME that does not exist is refused, not made" becomes AHOMEThatDoesNotExistIsRefusedNotMade.
  std::string name;
  bool word_start = true;
  // The name is cut off at 60 characters, so the words of two cases must differ before that point
  // or their names clash.
  for (const char* c = p.param.what; *c != '\0' && name.size() < 60; ++c) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // have outside ASCII.
    if (!std::isalnum(static_cast<unsigned char>(*c))) {
      word_start = true;
      continue;
    }
    name += word_start ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
    word_start = false;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, Hostile, testing::ValuesIn(cases()), name_of);

}  // namespace
