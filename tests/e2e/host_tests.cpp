/*
 * Runs the program from its command line and judges it by what it leaves: exit code, standard
 * error, last screen and the trace of drawn text. Bad command lines and bad scripts must be
 * refused with 64 before anything runs. A headless run ends with 3 when its script is used up
 * while the program still wants a key, and with 74 when an output cannot be written. What a key
 * line delivers is read back from the echoes in the trace, which is why the trace format has a
 * test of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/text_trace.h"
#include "support/case_names.h"
#include "support/run_book.h"
#include "ui/texts.h"

namespace {

namespace fs = std::filesystem;
using host::trace_line;
using support::run_binary;
using support::run_book;

// The whole line must be equal, so a text that merely starts the same way or stands at another
// place does not count.
bool has_line(const std::vector<std::string>& trace, const std::string& line) {
  return std::find(trace.begin(), trace.end(), line) != trace.end();
}

// Compares stored pixel values, which are palette indexes, so the same number can be another
// colour on the other display.
int count_colour(const support::Screen& screen, uint8_t colour) {
  return static_cast<int>(std::count(screen.pixels.begin(), screen.pixels.end(), colour));
}

// --- the command line ---------------------------------------------------------------------

struct BadCommandLine {
  std::vector<std::string> args;
  std::string message;  // part of the one line on standard error
};

class HostCommandLine : public testing::TestWithParam<BadCommandLine> {};

TEST_P(HostCommandLine, BadCommandLine_Exits64WithOneLineAndRunsNothing) {
  support::TempDir dir;
  std::vector<std::string> args = GetParam().args;
  // Added to every row so that the two checks for missing files mean something: had the program
  // run at all, it would have been asked to leave both.
  args.insert(args.end(), {"--screenshot", "shot.png", "--trace", "trace.txt"});
  const support::Run run = run_binary(args, dir.path);
  EXPECT_EQ(run.exit_code, 64);
  // Newlines are counted, so a message without its final newline fails as surely as one of two
  // lines.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_TRUE(run.err.starts_with("colourbook: ")) << run.err;
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(dir.path / "shot.png"));
  EXPECT_FALSE(fs::exists(dir.path / "trace.txt"));
}

// The message column holds only the telling part: the option at fault, the values allowed, the
// option that is missing, or the script that cannot be read. The last row names a directory, which
// exists and yet is no script, unlike the row before it.
INSTANTIATE_TEST_SUITE_P(
    Table, HostCommandLine,
    testing::Values(BadCommandLine{{"--headless", "--input", "-", "--colours"}, "--colours"},
                    BadCommandLine{{"--headless", "--input", "-", "--display", "ega"},
                                   "vga or cga"},
                    BadCommandLine{{"--headless"}, "--input"},
                    BadCommandLine{{"--input", "script.txt"}, "--headless"},
                    BadCommandLine{{"--headless", "--input", "no-such-script"}, "no-such-script"},
                    BadCommandLine{{"--headless", "--input", "."}, "cannot read"}));

TEST(HostCommandLine, BadScriptLines_Exit64NamingEveryLineAndRunNothing) {
  const support::Run run = run_book("type n\nkey Banana\n# fine\nidle x\n");
  EXPECT_EQ(run.exit_code, 64);
  EXPECT_NE(run.err.find("line 2 \"key Banana\""), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("line 4 \"idle x\""), std::string::npos) << run.err;
  EXPECT_TRUE(run.screen.empty());
  EXPECT_TRUE(run.trace.empty());
}

TEST(HostCommandLine, Help_ListsTheOptionsAndExits0) {
  const support::Run run = run_binary({"--help"});
  EXPECT_EQ(run.exit_code, 0);
  for (const char* option : {"--display", "--headless", "--input", "--screenshot", "--trace",
                             "--printer", "--drawings", "--scale", "--fullscreen"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

// --- the end of a headless run --------------------------------------------------------------

TEST(HeadlessRun, ScriptUsedUp_Exits3WithTheLastScreen) {
  struct Case {
    const char* display;
    int width, height, max_colour, mouse_y, size;
  };
  // Each display brings its own geometry. The highest colour also gives the palette size: 15 + 1 =
  // 16 entries for vga, 3 + 1 = 4 for cga.
  for (const Case c : {Case{"vga", 640, 480, 15, 239, 2}, Case{"cga", 320, 200, 3, 99, 1}}) {
    SCOPED_TRACE(c.display);
    // An empty script is used up at the first question, so the run shows the program before any
    // key.
    const support::Run run = run_book("", {"--display", c.display});
    EXPECT_EQ(run.exit_code, 3) << run.err;
    EXPECT_EQ(run.screen.width, c.width);
    EXPECT_EQ(run.screen.height, c.height);
    EXPECT_EQ(run.screen.palette.size(), static_cast<size_t>(c.max_colour + 1));
    EXPECT_GT(count_colour(run.screen, static_cast<uint8_t>(c.max_colour)), 100)
        << "the mouse question";
    // The whole trace is compared, so the question must be the only text drawn by then.
    EXPECT_EQ(run.trace, std::vector<std::string>{trace_line(100, c.mouse_y, c.size, c.max_colour,
                                                             ui::texts::kMouseQuestion)});
  }
}

// The empty word is refused explicitly, because a search for a character that is not a digit finds
// none in it.
bool is_number(std::string_view word) {
  return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
}

// "text X Y SIZE COLOUR HEX": decimal numbers, a size of 1 or 2, whole lower-case hex bytes.
bool is_trace_line(const std::string& line) {
  // Splitting starts with one empty word and each space opens another, so a doubled space gives an
  // empty word and is not skipped. A line ending in a space after the colour has an empty sixth
  // word, which passes as the hex of an empty text.
  std::vector<std::string> words{""};
  for (const char c : line) {
    if (c == ' ') {
      words.emplace_back();
    } else {
      words.back() += c;
    }
  }
  if (words.size() != 6) return false;
  const std::string& hex = words[5];
  return words[0] == "text" && is_number(words[1]) && is_number(words[2]) &&
         (words[3] == "1" || words[3] == "2") && is_number(words[4]) && hex.size() % 2 == 0 &&
         hex.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(HeadlessRun, Trace_EveryLineHasTheDocumentedForm) {
  const support::Run run = run_book("type n\ntype 4\nkey Esc\n");
  // Stops here on a short trace, since the loop below would pass over an empty one without
  // checking anything.
  ASSERT_GT(run.trace.size(), 15u);
  for (const std::string& line : run.trace) EXPECT_TRUE(is_trace_line(line)) << line;
  EXPECT_TRUE(has_line(run.trace, "text 100 239 2 15 6e"));  // the echo of "n"
}

TEST(HeadlessRun, ScreenshotThatCannotBeWritten_Exits74AfterTheRun) {
  support::TempDir dir;
  // The folder "no" is not there, so the file cannot be created.
  const support::Run run = run_binary(
      {"--headless", "--input", "-", "--screenshot", (dir.path / "no" / "shot.png").string()},
      dir.path, "type n\n");
  // The failed output replaces the run's own 3, which is then told only in the message.
  EXPECT_EQ(run.exit_code, 74);
  EXPECT_NE(run.err.find("shot.png"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("exit code was 3"), std::string::npos) << run.err;
}

// /dev/full opens like any file and fails on writing with "no space left", so the two cases reach
// the error at different moments.
TEST(HeadlessRun, TraceThatCannotBeWritten_Exits74) {
  // A trace that fails as it is written, and one that cannot even be created.
  for (const std::string trace : {"/dev/full", "no/such/trace.txt"}) {
    SCOPED_TRACE(trace);
    support::TempDir dir;
    const support::Run run =
        run_binary({"--headless", "--input", "-", "--trace", trace}, dir.path, "type n\n");
    EXPECT_EQ(run.exit_code, 74);
    EXPECT_NE(run.err.find(trace), std::string::npos) << run.err;
  }
}

// --- key lines, as the program receives them --------------------------------------------------

struct KeyCase {
  // Also gives the test its name, through named_by below.
  std::string script;
  std::string mouse_echo;  // the echo of the mouse answer, in hex
  std::string code_echo;   // the echo at the code prompt, in hex; empty: no second key
};

class HeadlessKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(HeadlessKeys, KeyLine_DeliversItsCharactersInOrder) {
  const support::Run run = run_book(GetParam().script);
  EXPECT_EQ(run.exit_code, 3) << run.err;
  EXPECT_TRUE(has_line(run.trace, "text 100 239 2 15 " + GetParam().mouse_echo));
  // The prefix is 17 characters long, so a line of 19 carries one byte in hex: an echoed key.
  // Longer texts drawn at the same place are left out.
  const bool coded = std::any_of(run.trace.begin(), run.trace.end(), [](const std::string& l) {
    return l.starts_with("text 10 459 1 15 ") && l.size() == 19;
  });
  // Checked both ways: a key that should not have arrived fails the case as much as one that is
  // missing.
  EXPECT_EQ(coded, !GetParam().code_echo.empty());
  if (coded) {
    EXPECT_TRUE(has_line(run.trace, "text 10 459 1 15 " + GetParam().code_echo));
  }
}

// The first byte answers the mouse question and a second one the code prompt. "key Enter 2" is one
// key twice and so 0d in both places; "byte 4E" may be written in capitals, but the trace has 4e.
INSTANTIATE_TEST_SUITE_P(Table, HeadlessKeys,
                         testing::Values(KeyCase{"type n", "6e", ""}, KeyCase{"byte 4E", "4e", ""},
                                         KeyCase{"byte 8f", "8f", ""}, KeyCase{"key Esc", "1b", ""},
                                         // one line, two keys: the second answers the next question
                                         KeyCase{"type n7", "6e", "37"},
                                         KeyCase{"key Enter 2", "0d", "0d"},
                                         // a special key is 0x00 and then its code
                                         KeyCase{"key F1", "00", "3b"},
                                         KeyCase{"key Down", "00", "50"},
                                         KeyCase{"type n\nidle 5\ntype 7", "6e", "37"}),
                         support::named_by([](const KeyCase& c) { return c.script; }));

TEST(HeadlessRun, ScreenshotLine_WritesTheScreenOfThatMomentInTheCurrentDirectory) {
  support::TempDir dir;
  const support::Run run = run_book("type n\nscreenshot choice.png\ntype 7\n", {}, dir.path);
  EXPECT_EQ(run.exit_code, 3) << run.err;
  ASSERT_TRUE(fs::exists(dir.path / "choice.png"));
  const support::Screen choice = support::read_png(dir.path / "choice.png");
  EXPECT_GT(count_colour(choice, 2), 100) << "the title and the maker line";
  // The code echo and the new-picture question came after it.
  EXPECT_EQ(choice.at(10, 469), 0);
  // Guards against a picture taken at the end of the run, which would equal the last screen.
  EXPECT_NE(choice.pixels, run.screen.pixels);
}

TEST(HeadlessRun, InputFromStandardInput_IsTheScript) {
  support::TempDir dir;
  const fs::path trace = dir.path / "trace.txt";
  const support::Run run = run_binary(
      {"--headless", "--input", "-", "--trace", trace.string(), "--drawings", dir.path.string()},
      dir.path, "type n\n");
  EXPECT_EQ(run.exit_code, 3) << run.err;
  EXPECT_EQ(run.err, "");
  std::ifstream lines(trace);
  std::vector<std::string> traced;
  // getline drops the line ends, so the lines compare equal to the plain text that has_line looks
  // for.
  for (std::string line; std::getline(lines, line);) traced.push_back(line);
  EXPECT_TRUE(has_line(traced, "text 100 239 2 15 6e"));
}

}  // namespace
