/*
 * Runs the book on a square drawing, presses F9 and checks the bytes that reach the printer
 * destination: the default file, a shell command, places that fail, and a print spooler. Each test
 * goes through print_run, which joins a display and a script of keys to a fresh directory and
 * hands back the run with the printer and save files already in memory. Expected values come
 * mostly from a second run, so a dump is pinned by its length and by equality between runs.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/run_book.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using support::write_square_drawing;
using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty vector and no error, so a run that never wrote it
// shows up as zero bytes.
Bytes read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Layout {
  const char* display;
  size_t dump_bytes;
};
const Layout kLayouts[] = {{"vga", 20210}, {"cga", 5160}};

const std::string kKeyboardStart = "type n\ntype 1\ntype y\n";
const std::string kMouseStart = "type y\ntype 1\ntype y\n";

// Runs the book on the square drawing in a fresh directory; the printer bytes it sent.
struct Printed {
  support::Run run;
  Bytes bytes;
  Bytes saved;  // fl1.col
};

// printer_file has to name the file that the --printer argument in args writes to; without that
// argument the book writes LPT1.PRN. Both files are read before dir goes out of scope.
Printed print_run(const Layout& l, const std::string& script, std::vector<std::string> args = {},
                  const std::string& printer_file = "LPT1.PRN") {
  support::TempDir dir;
  write_square_drawing(dir.path);
  args.insert(args.begin(), {"--display", l.display});
  Printed p;
  p.run = support::run_book(script, args, dir.path);
  p.bytes = read_bytes(dir.path / printer_file);
  p.saved = read_bytes(dir.path / "fl1.col");
  return p;
}

TEST(PrintKey, F9InEveryFocusSendsTheSameDumpToLpt1) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.display);
    const Printed colours = print_run(l, kKeyboardStart + "key F9\n");
    ASSERT_EQ(colours.bytes.size(), l.dump_bytes);
    EXPECT_EQ(colours.run.exit_code, 3);
    const std::string others[] = {kKeyboardStart + "key Right\nkey F9\n",
                                  kMouseStart + "mouse move 100 100\nkey F9\n"};
    for (const std::string& script : others) {
      EXPECT_EQ(print_run(l, script).bytes, colours.bytes) << script;
    }
  }
}

TEST(PrintKey, TwoPressesSendTheWholeSequenceTwiceAndTheScreenStays) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.display);
    const Printed once = print_run(l, kMouseStart + "key F9\n");
    const Printed twice = print_run(l, kMouseStart + "key F9\nkey F9\n");
    ASSERT_EQ(once.bytes.size(), l.dump_bytes);
    // The dumps must stand end to end in one file, so a second press that overwrote the first
    // would fail here.
    Bytes expected = once.bytes;
    expected.insert(expected.end(), once.bytes.begin(), once.bytes.end());
    EXPECT_EQ(twice.bytes, expected);
    const Printed none = print_run(l, kMouseStart + "idle 1\n");
    EXPECT_EQ(twice.run.screen.pixels, none.run.screen.pixels);
  }
}

TEST(PrintKey, CommandDestinationRunsOncePerDump) {
  // The shell prints "run" once for each start of the command, so one process fed both dumps would
  // leave one such line instead of two. With > in place of >> the second start would wipe the
  // first one's output.
  const Printed p = print_run(kLayouts[1], kKeyboardStart + "key F9\nkey F9\n",
                              {"--printer", "|(echo run; cat) >> piped.prn"}, "piped.prn");
  const Printed file = print_run(kLayouts[1], kKeyboardStart + "key F9\n");
  Bytes expected;
  for (int run = 0; run < 2; ++run) {
    for (const char c : std::string("run\n")) expected.push_back(static_cast<uint8_t>(c));
    expected.insert(expected.end(), file.bytes.begin(), file.bytes.end());
  }
  EXPECT_EQ(p.bytes, expected);
}

TEST(PrintKey, FailingPrinterLosesTheDumpSilentlyAndTheBookGoesOn) {
  const std::string script = kKeyboardStart + "key F9\nkey F9\nkey F10\n";
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.display);
    const Printed good = print_run(l, script);
    ASSERT_EQ(good.bytes.size(), 2 * l.dump_bytes);
    // Three ways to fail: /dev/full opens but refuses the write, the missing directory refuses the
    // open, and the command closes its input and ends, which breaks the pipe under the writer.
    const std::string destinations[] = {"/dev/full", "no-such-directory/lpt.prn",
                                        "|exec 0<&- 2>/dev/null"};
    for (const std::string& destination : destinations) {
      SCOPED_TRACE(destination);
      const Printed failed = print_run(l, script, {"--printer", destination});
      // The picture was saved after the lost dumps, and the next picture's questions came.
      EXPECT_EQ(failed.run.exit_code, 3);
      EXPECT_EQ(failed.run.err, "");
      EXPECT_EQ(failed.saved, good.saved);
      EXPECT_EQ(failed.run.trace, good.run.trace);
    }
  }
}

// No scheduler at all: the one line says so, and the book goes on as with any failing printer.
TEST(PrintKey, SpoolerThatIsNotThereLosesTheDumpWithOneLine) {
  support::TempDir dir;
  // Nothing creates this socket, so connecting to it fails at once.
  const std::string socket = (dir.path / "no-cupsd.sock").string();
  setenv("CUPS_SERVER", socket.c_str(), 1);
  const Printed p = print_run(kLayouts[0], kKeyboardStart + "key F9\nkey F10\n",
                              {"--printer", "lp:kitchen", "--print-style", "dots"});
  unsetenv("CUPS_SERVER");
  const Printed good = print_run(kLayouts[0], kKeyboardStart + "key F9\nkey F10\n");
  EXPECT_EQ(p.run.exit_code, 3);
  EXPECT_EQ(p.run.err, "colourbook: printout lost: no print spooler at " + socket + "\n");
  EXPECT_EQ(p.saved, good.saved);
  EXPECT_TRUE(p.bytes.empty());
}

// A scheduler that takes the connection and never answers, while a child presses F9 ten
// times: the book goes on, and at the end gives the printouts their two seconds and says in
// one line that they were not taken.
TEST(PrintKey, SpoolerThatNeverAnswersNeverHoldsTheBook) {
  support::TempDir dir;
  const std::string socket_path = (dir.path / "silent.sock").string();
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // copy adds no ending zero; the zeroed address and the size less one keep the path terminated.
  socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // accept is never called: the kernel completes connections from the backlog, so a client
  // connects and then waits for an answer that does not come.
  ASSERT_EQ(listen(listener, 8), 0);
  setenv("CUPS_SERVER", socket_path.c_str(), 1);
  const Printed p =
      print_run(kLayouts[0], kKeyboardStart + "key F9 10\nkey F10\n", {"--printer", "lp"});
  unsetenv("CUPS_SERVER");
  close(listener);
  const Printed good = print_run(kLayouts[0], kKeyboardStart + "key F9\nkey F10\n");
  EXPECT_EQ(p.run.exit_code, 3);
  // One printout under way, eight waiting, the rest lost at once, each with its line.
  const std::string lost =
      "colourbook: printout lost: 8 printouts are still waiting for the spooler\n";
  const std::string untaken = " printouts were not taken by the spooler before the end\n";
  EXPECT_TRUE(p.run.err.starts_with(lost)) << p.run.err;
  EXPECT_TRUE(p.run.err.ends_with(untaken)) << p.run.err;
  // Ten presses less one under way and eight waiting leave the tenth to be lost, which gives the
  // first line. The closing line makes two, and the limit allows one more.
  EXPECT_LE(std::count(p.run.err.begin(), p.run.err.end(), '\n'), 3) << p.run.err;
  EXPECT_EQ(p.saved, good.saved);
}

}  // namespace
