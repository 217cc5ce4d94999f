/*
 * Plays scripted key and mouse input through the program's main loop and checks what comes out:
 * the exit code, the trace of drawn text and, in some tests, the pixels left on the screen. A
 * script is one string with an input per line, handed to support::run_book, and its lines are used
 * up in order by whichever prompt is waiting. Expected trace lines are built by one helper and
 * matched either as a whole trace or as an unbroken run within it. Where a picture must exist, a
 * small drawing is written into a temporary directory before the run. The script that answers yes
 * to the finish question expects exit code 0; the others stop partway through the loop and expect
 * 3.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "files/file_error.h"
#include "formats/hex.h"
#include "support/run_book.h"
#include "ui/texts.h"

namespace {

namespace texts = ui::texts;

using formats::hex;

// The text goes in as hex, so a blank or a zero byte can be compared like any other character. The
// field order must match the trace exactly, since whole strings are compared.
std::string line(int x, int y, int size, int colour, std::string_view bytes) {
  return "text " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(size) + " " +
         std::to_string(colour) + " " + hex(bytes);
}

// The trace lines from the first one equal to `first` on, as many as `expected` holds.
void expect_sequence(const std::vector<std::string>& trace,
                     const std::vector<std::string>& expected) {
  // std::search wants the lines next to each other, so one extra trace line between two expected
  // ones fails the check. `expected` must hold at least one line, because the failure message
  // reads its front.
  const auto at = std::search(trace.begin(), trace.end(), expected.begin(), expected.end());
  EXPECT_NE(at, trace.end()) << "sequence starting with " << expected.front();
}

void write_drawing(const std::filesystem::path& path) {
  std::vector<char> bytes(128, static_cast<char>(0x3F));
  bytes[1] = static_cast<char>(0xFF);  // a line of colour 3 at the top
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a run opens it.
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Coordinates are derived from these values so that one set of expectations serves both displays.
// `big` is the size of the large texts and `pitch` the distance between title rows.
struct Layout {
  const char* display;
  int max_x, max_y, max_colour, big, pitch;
};
const Layout kLayouts[] = {{"vga", 639, 479, 15, 2, 21}, {"cga", 319, 199, 3, 1, 10}};

// The whole trace is compared, so an extra, lost or reordered text fails here. Esc at the new
// picture question leads to the finish question, which the last "y" answers.
TEST(MainLoop, QuestionsAndChoiceScreenStandAtTheirPlaces) {
  for (const auto& l : kLayouts) {
    SCOPED_TRACE(l.display);
    const auto run =
        support::run_book("type n\ntype 7\nkey Esc\ntype y\n", {"--display", l.display});
    EXPECT_EQ(run.exit_code, 0);
    std::vector<std::string> expected = {
        line(100, l.max_y / 2, l.big, l.max_colour, texts::kMouseQuestion),
        line(100, l.max_y / 2, l.big, l.max_colour, "n"),
        line(l.max_x / 2 - 6 * l.pitch, 1, l.big, 2, texts::kChoiceTitle),
        line(200, l.max_y - 20, l.big, 2, texts::kMakerLine),
    };
    // Rows start two pitches down: on vga k = 1 stands at y 42 and k = 15 at y 336, on cga at 20
    // and 160.
    for (int k = 1; k <= 15; ++k) {
      expected.push_back(
          line(10, l.pitch * (k + 1), l.big, l.max_colour, texts::kTitleLines[k - 1]));
    }
    expected.push_back(line(10, l.max_y - 20, 1, l.max_colour, texts::kCodePrompt));
    expected.push_back(line(10, l.max_y - 20, 1, l.max_colour, "7"));
    expected.push_back(line(10, l.max_y - 10, 1, l.max_colour, texts::kNewPictureQuestion));
    expected.push_back(line(10, l.max_y - 10, 1, l.max_colour, " "));
    expected.push_back(line(20, 20, 1, l.max_colour, texts::kFinishQuestion));
    EXPECT_EQ(run.trace, expected);
    // The finish question's yes leaves an empty screen.
    EXPECT_TRUE(std::all_of(run.screen.pixels.begin(), run.screen.pixels.end(),
                            [](uint8_t p) { return p == 0; }));
  }
}

TEST(MainLoop, AMissingDrawingIsReportedAndTheNextPassBegins) {
  const auto run = support::run_book("type n\ntype 5\ntype y\n");
  EXPECT_EQ(run.exit_code, 3);
  // The "y" goes to the new picture question; the error is followed directly by the next pass's
  // mouse question, at y 479 / 2 = 239.
  expect_sequence(run.trace, {line(10, 100, 1, 15, files::texts::kFileNotFound),
                              line(100, 239, 2, 15, texts::kMouseQuestion)});
}

TEST(MainLoop, PictureCodesChooseTheirFiles) {
  struct Case {
    const char* code;
    const char* file;  // drawn when it exists; every other code finds nothing
  };
  // Letters count on from 9 in either case: "a" is 10 and "u" is 10 + 20 = 30. "V" would be 31,
  // one past the last, and falls back to picture 0.
  const Case cases[] = {{"u", "fl30.pic"}, {"U", "fl30.pic"}, {"9", "fl9.pic"},
                        {"a", "fl10.pic"}, {"0", "fl0.pic"},  {"V", "fl0.pic"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    support::TempDir dir;
    // Only the expected name is written, so a code that leads to another file shows up as a
    // missing file and an undrawn line.
    write_drawing(dir.path / c.file);
    const auto run =
        support::run_book(std::string("type n\ntype ") + c.code + "\ntype y\n", {}, dir.path);
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_EQ(run.screen.at(5, 1), 3) << "the drawing's top line";
    EXPECT_EQ(run.screen.at(0, 0), 3) << "the frame";
    EXPECT_EQ(std::count(run.trace.begin(), run.trace.end(),
                         line(10, 100, 1, 15, files::texts::kFileNotFound)),
              0);
  }
}

TEST(MainLoop, TheNewPictureAnswerIsKeptAsTheNextDefault) {
  // Pass 1 answers "x" (continue: no coloured picture, reported); pass 2 shows "x" and
  // Enter keeps it; a special key at the code prompt gives picture 0 and its code ";"
  // becomes the third pass's answer.
  const auto run = support::run_book(
      "type n\ntype 1\ntype x\n"
      "type n\ntype 2\nkey Enter\n"
      "type n\nkey F1\n");
  EXPECT_EQ(run.exit_code, 3);
  expect_sequence(run.trace, {line(10, 469, 1, 15, texts::kNewPictureQuestion),
                              line(10, 469, 1, 15, " "), line(10, 469, 1, 15, "x")});
  // This can't match the first pass, where a blank follows the question. Enter echoes nothing, so
  // the error comes straight after the kept "x".
  expect_sequence(run.trace,
                  {line(10, 469, 1, 15, texts::kNewPictureQuestion), line(10, 469, 1, 15, "x"),
                   line(10, 100, 1, 15, files::texts::kFileNotFound)});
  // The explicit length is needed: a view made from the bare literal would stop at the zero byte
  // and be empty.
  expect_sequence(run.trace, {line(10, 459, 1, 15, std::string_view("\0", 1)),
                              line(10, 469, 1, 15, texts::kNewPictureQuestion),
                              line(10, 469, 1, 15, "x"), line(10, 469, 1, 15, ";")});
}

TEST(MainLoop, OnlyAYesStartsFromTheDrawingAnyOtherAnswerContinuesTheColouredPicture) {
  // Only the drawing is there: continuing finds no coloured picture and says so.
  const struct {
    const char* answer;
    bool from_drawing;
  } cases[] = {{"type y", true},
               {"type Y", true},
               {"key Enter", false},  // keeps the first pass's blank
               {"type n", false},
               {"type x", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    support::TempDir dir;
    write_drawing(dir.path / "fl1.pic");
    const auto run =
        support::run_book(std::string("type n\ntype 1\n") + c.answer + "\n", {}, dir.path);
    EXPECT_EQ(run.exit_code, 3);
    const auto errors = std::count(run.trace.begin(), run.trace.end(),
                                   line(10, 100, 1, 15, files::texts::kFileNotFound));
    // The script ends after one answer, so at most one picture is tried: a yes finds the drawing
    // and gives no error, anything else gives exactly one.
    EXPECT_EQ(errors, c.from_drawing ? 0 : 1);
    EXPECT_EQ(run.screen.at(5, 1), c.from_drawing ? 3 : 0) << "the drawing's top line";
  }
}

TEST(MainLoop, ANoToTheFinishQuestionStartsAgainOnACleanScreen) {
  const auto run = support::run_book("type n\ntype 1\nkey Esc\ntype n\n");
  EXPECT_EQ(run.exit_code, 3);
  expect_sequence(run.trace, {line(20, 20, 1, 15, texts::kFinishQuestion),
                              line(100, 239, 2, 15, texts::kMouseQuestion)});
  // Only the mouse question is on the screen: nothing at the finish question's place.
  EXPECT_EQ(run.screen.at(20, 20) + run.screen.at(21, 21), 0);
}

TEST(MainLoop, WithTheMouseALeftClickOnATitleChoosesItsPictureAsTypingItsCode) {
  // (x, y) in screen pixels; an empty code: the click chooses nothing and "7" typed after it
  // is the answer. In keyboard mode a click is never an answer.
  struct Case {
    const char* display;
    const char* mouse;
    int x, y;
    const char* code;
  };
  // The row is y divided by the pitch, less one: on vga 60 / 21 = 2 gives title 1 and 64 / 21 = 3
  // gives title 2. The left half holds the codes 15 higher, so the same row gives "G" at x 100 and
  // "1" at x 500. On cga the halves part between x 150 and 160.
  const Case cases[] = {
      {"vga", "y", 500, 45, "1"},  {"vga", "y", 100, 45, "G"}, {"vga", "y", 300, 340, "F"},
      {"vga", "y", 20, 356, "U"},  {"vga", "y", 400, 60, "1"}, {"vga", "y", 400, 64, "2"},
      {"vga", "y", 400, 20, ""},   {"vga", "y", 600, 200, ""}, {"vga", "n", 500, 45, ""},
      {"cga", "y", 250, 22, "1"},  {"cga", "y", 60, 22, "G"},  {"cga", "y", 150, 165, "U"},
      {"cga", "y", 160, 165, "F"}, {"cga", "y", 200, 10, ""},  {"cga", "n", 250, 22, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.display) + " mouse " + c.mouse + " at " + std::to_string(c.x) +
                 ", " + std::to_string(c.y));
    // Compared as std::string because == on two char pointers would compare addresses, not text.
    const Layout& l = std::string(c.display) == "vga" ? kLayouts[0] : kLayouts[1];
    const std::string click = "mouse move " + std::to_string(c.x) + " " + std::to_string(c.y) +
                              "\nmouse down left\nmouse up left\n";
    // When the click chooses a title, the "7" is left over for the new picture question. The
    // expected lines stop at that question, so its answer doesn't matter.
    const auto run = support::run_book(std::string("type ") + c.mouse + "\n" + click + "type 7\n",
                                       {"--display", c.display});
    EXPECT_EQ(run.exit_code, 3);
    const std::string answer = *c.code != 0 ? c.code : "7";
    expect_sequence(run.trace,
                    {line(10, l.max_y - 20, 1, l.max_colour, texts::kCodePrompt),
                     line(10, l.max_y - 20, 1, l.max_colour, answer),
                     line(10, l.max_y - 10, 1, l.max_colour, texts::kNewPictureQuestion)});
  }
}

}  // namespace
