// Leaving the book: closing the window while a changed picture is being coloured saves it
// first, as F10 saves it; anywhere else, or with the picture as it was opened, the run ends at
// once and writes nothing. Leaving the page saves a changed picture the same way and goes on
// to the next picture. The headless `close` line is the window manager's close button,
// `hide` the page left for another app.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/text_trace.h"
#include "support/run_book.h"
#include "support/test_files.h"
#include "ui/texts.h"

namespace {

namespace fs = std::filesystem;

// Answers to the opening questions: mouse or not, which picture, and whether to start it anew; n
// as the last answer continues the saved file.
const std::string kKeyboardStart = "type n\ntype 1\ntype y\n";
const std::string kMouseStart = "type y\ntype 1\ntype y\n";

std::vector<std::string> bundled() {
  return {"--drawings", support::bundled_drawings().string()};
}

struct Saved {
  support::Run run;
  std::vector<uint8_t> picture;  // fl1.col, empty when none was written
};

Saved run_in_own_dir(const std::string& script) {
  support::TempDir dir;
  // Each call has a directory of its own, so neither run of a comparison can pick up the other's
  // fl1.col.
  Saved saved{support::run_book(script, bundled(), dir.path), {}};
  if (fs::exists(dir.path / "fl1.col")) saved.picture = support::read_bytes(dir.path / "fl1.col");
  return saved;
}

// How often the trace holds a text with these bytes.
int drawn(const support::Run& run, std::string_view text) {
  const std::string line = host::trace_line(0, 0, 0, 0, text);
  // The tail is the last field with the space before it, so the numbers in front do not count, and
  // a longer text that merely ends in these bytes does not match.
  const std::string tail = line.substr(line.rfind(' '));
  int count = 0;
  for (const std::string& t : run.trace) count += t.ends_with(tail);
  return count;
}

struct WhileColouring {
  std::string where;
  std::string keys;  // after the start, before the close
};

class CloseWhileColouring : public testing::TestWithParam<WhileColouring> {};

// The two runs differ only in their last line, so the file F10 writes is the expected one. Closing
// ends with 0; after F10 the book asks for the next picture and the script runs out there, which
// gives 3.
TEST_P(CloseWhileColouring, SavesWhatF10WouldSaveAndEndsWithZero) {
  const WhileColouring& c = GetParam();
  const Saved closed = run_in_own_dir(c.keys + "close\n");
  const Saved f10 = run_in_own_dir(c.keys + "key F10\n");
  EXPECT_EQ(closed.run.exit_code, 0) << c.where << closed.run.err;
  EXPECT_EQ(f10.run.exit_code, 3) << c.where << f10.run.err;
  // Two missing files would compare equal, so the file must be there first.
  ASSERT_FALSE(closed.picture.empty()) << c.where;
  EXPECT_TRUE(closed.picture == f10.picture) << c.where;
  // It ends there: no next picture is asked for.
  EXPECT_EQ(drawn(closed.run, ui::texts::kMouseQuestion), 1) << c.where;
}

// Each row changes the picture before the close, by a fill, a dot or a mouse stroke, because an
// unchanged picture is not saved. The rows then differ in where the book is waiting when the
// window closes.
INSTANTIATE_TEST_SUITE_P(
    Table, CloseWhileColouring,
    testing::Values(
        WhileColouring{"the colour menu, after a fill",
                       kKeyboardStart + "key F2\nkey Enter\nkey F2\nkey Down 3\n"},
        WhileColouring{"the pattern menu, after a fill",
                       kKeyboardStart + "key F2\nkey Enter\nkey F2\nkey Right\nkey Down 2\n"},
        WhileColouring{"the picture, after a fill and a dot",
                       kKeyboardStart + "key Down 4\nkey Enter\nkey F2\nkey Right 40\nkey Enter\n"
                                        "key Down 9\nkey F4\n"},
        WhileColouring{"the help window", kKeyboardStart + "key F2\nkey Enter\nkey F1\n"},
        WhileColouring{
            "mouse mode, a button held while drawing",
            kMouseStart + "mouse move 200 200\nmouse down right\nmouse move 210 204\nidle 2\n"}));

struct Elsewhere {
  std::string where;
  std::string keys;
};

class CloseElsewhere : public testing::TestWithParam<Elsewhere> {};

TEST_P(CloseElsewhere, EndsAtOnceWithZeroAndWritesNothing) {
  support::TempDir dir;
  const support::Run run = support::run_book(GetParam().keys + "close\n", bundled(), dir.path);
  EXPECT_EQ(run.exit_code, 0) << GetParam().where << run.err;
  // Only what F10 saved before.
  for (const auto& entry : fs::directory_iterator(dir.path))
    EXPECT_EQ(entry.path().filename(), "fl1.col") << GetParam().where;
  // Only the last row's keys end with F10, so it alone must leave a file; in the others the
  // directory stays empty.
  EXPECT_EQ(fs::exists(dir.path / "fl1.col"), GetParam().keys.ends_with("F10\n"));
}

// None of these rows colours anything: Enter in the colour menu only selects a colour. The empty
// keys of the first row make the close the script's first line.
INSTANTIATE_TEST_SUITE_P(
    Table, CloseElsewhere,
    testing::Values(
        Elsewhere{"the mouse question", ""}, Elsewhere{"the choice screen", "type n\n"},
        Elsewhere{"the colour menu, nothing coloured", kKeyboardStart + "key Down 3\nkey Enter\n"},
        Elsewhere{"the pattern menu, nothing coloured", kKeyboardStart + "key Right\nkey Down 2\n"},
        Elsewhere{"the help window, nothing coloured", kKeyboardStart + "key F1\n"},
        Elsewhere{"the new-picture question", "type n\ntype 1\n"},
        Elsewhere{"the finish question", kKeyboardStart + "key Esc\n"},
        Elsewhere{"after the picture was saved", kKeyboardStart + "key F10\n"}));

TEST(Close, SavedPictureIsContinuedByTheNextRun) {
  support::TempDir dir;
  const std::string before = (dir.path / "before.png").string();
  const std::string after = (dir.path / "after.png").string();
  const support::Run closed = support::run_book(
      kKeyboardStart + "key Down 4\nkey Enter\nkey F2\nkey Right 40\nkey Enter\nscreenshot " +
          before + "\nclose\n",
      bundled(), dir.path);
  ASSERT_EQ(closed.exit_code, 0) << closed.err;
  const support::Run continued = support::run_book(
      "type n\ntype 1\ntype n\nkey F2\nscreenshot " + after + "\n", bundled(), dir.path);
  ASSERT_EQ(continued.exit_code, 3) << continued.err;
  // The picture area (the screen's left part, from the top) came back as it was.
  const support::Screen a = support::read_png(before), b = support::read_png(after);
  // Every seventh pixel from 30 to 415 is compared, 56 each way. The cursors differ, at (42, 2)
  // before and (2, 2) after, and starting at 30 leaves both out.
  for (int y = 30; y < 420; y += 7)
    for (int x = 30; x < 420; x += 7) ASSERT_EQ(a.at(x, y), b.at(x, y)) << x << "," << y;
}

TEST(Close, FailedSaveEndsAsF10WouldEndIt) {
  support::TempDir dir;
  fs::create_directory(dir.path / "fl1.col");  // a directory where the picture goes
  const std::string fill = kKeyboardStart + "key F2\nkey Enter\n";
  // The directory blocks the save in both runs and is still there for the second, so they can
  // share one place.
  const support::Run closed = support::run_book(fill + "close\n", bundled(), dir.path);
  const support::Run f10 = support::run_book(fill + "key F10\n", bundled(), dir.path);
  EXPECT_NE(closed.exit_code, 0);
  EXPECT_EQ(closed.exit_code, f10.exit_code);
}

TEST(Close, UnchangedPictureOverASavedOneLeavesItAsItWas) {
  support::TempDir dir;
  const std::string fill = kKeyboardStart + "key Down 4\nkey Enter\nkey F2\nkey Enter\n";
  ASSERT_EQ(support::run_book(fill + "key F10\n", bundled(), dir.path).exit_code, 3);
  const std::vector<uint8_t> saved = support::read_bytes(dir.path / "fl1.col");
  // Starting anew is the harder case: the screen holds the bare drawing while fl1.col holds the
  // coloured one, so a needless save would lose the colours.
  for (const std::string& again : {kKeyboardStart, std::string("type n\ntype 1\ntype n\n")}) {
    const support::Run closed = support::run_book(again + "close\n", bundled(), dir.path);
    EXPECT_EQ(closed.exit_code, 0) << closed.err;
    EXPECT_TRUE(support::read_bytes(dir.path / "fl1.col") == saved) << again;
  }
}

TEST(Hide, ChangedPictureIsSavedAsF10SavesItAndTheNextPictureIsAskedFor) {
  const std::string keys = kKeyboardStart + "key Down 4\nkey Enter\nkey F2\nkey Enter\n";
  const Saved hidden = run_in_own_dir(keys + "hide\n");
  const Saved f10 = run_in_own_dir(keys + "key F10\n");
  EXPECT_EQ(hidden.run.exit_code, 3) << hidden.run.err;
  ASSERT_FALSE(hidden.picture.empty());
  EXPECT_TRUE(hidden.picture == f10.picture);
  // One question opens the first picture; the second shows that the book went on to the next after
  // saving.
  EXPECT_EQ(drawn(hidden.run, ui::texts::kMouseQuestion), 2);
}

// If hide ended the picture, the keys after it would go to the opening questions and the saved
// file would differ from the straight run's. The two mouse questions are the one at the start and
// the one after F10.
TEST(Hide, UnchangedPictureIsNotWrittenAndColouringGoesOn) {
  const std::string keys = kKeyboardStart + "key Down 4\nkey Enter\n";
  const std::string after = "key F2\nkey Enter\nkey F10\n";
  const Saved hidden = run_in_own_dir(keys + "hide\n" + after);
  const Saved straight = run_in_own_dir(keys + after);
  EXPECT_EQ(hidden.run.exit_code, 3) << hidden.run.err;
  ASSERT_FALSE(hidden.picture.empty());
  EXPECT_TRUE(hidden.picture == straight.picture);
  EXPECT_EQ(drawn(hidden.run, ui::texts::kMouseQuestion), 2);
}

// Hide comes at the mouse question, the choice screen and the new-picture question. F10 writes a
// picture even with nothing coloured, so a file shows that the answers still reached their
// questions.
TEST(Hide, AnywhereElseChangesNothing) {
  const Saved hidden = run_in_own_dir("hide\ntype n\nhide\ntype 1\nhide\ntype y\nkey F10\n");
  EXPECT_EQ(hidden.run.exit_code, 3) << hidden.run.err;
  EXPECT_FALSE(hidden.picture.empty());
}

}  // namespace
