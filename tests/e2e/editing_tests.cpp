/*
 * Plays whole editing sessions from key scripts and judges them by screenshots, the text trace,
 * the exit code and the files left behind. walk() takes a screenshot before the first step and
 * after each one; expect_focus() finds the arrows and cursors in one of those shots and compares
 * them with the places expected. The blank drawing keeps the picture area black, so a cursor or a
 * dot stands out there. Every test covers each layout in kLayouts, with positions taken from that
 * layout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "files/file_error.h"
#include "formats/hex.h"
#include "support/run_book.h"
#include "support/ui_checks.h"
#include "ui/texts.h"

namespace {

using namespace ui_checks;
namespace fs = std::filesystem;

// A blank drawing, so that whatever the keys leave in the picture shows against black.
void write_blank_drawing(const fs::path& dir) {
  std::vector<char> bytes(128, static_cast<char>(0x3F));
  std::ofstream(dir / "fl1.pic", std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const char* display(const Layout& l) {
  return l.adapter == Adapter::vga ? "vga" : "cga";
}

// Keyboard editing of picture 1, started anew.
const std::string kKeyboardStart = "type n\ntype 1\ntype y\n";
const std::string kMouseStart = "type y\ntype 1\ntype y\n";

// Runs `keys` after `start`, with a screenshot after each step, in a directory holding the
// blank drawing. shots[0] is the editing screen before the first step.
struct Walk {
  support::Run run;
  std::vector<support::Screen> shots;
};

Walk walk(const Layout& l, const std::vector<std::string>& steps,
          const std::string& start = kKeyboardStart, const std::string& after = "") {
  support::TempDir dir;
  write_blank_drawing(dir.path);
  std::string script = start;
  // One pass more than there are steps: two steps give shot0, step 1, shot1, step 2, shot2. What
  // `after` holds follows the last shot, so it shows only in the run's results.
  for (size_t i = 0; i <= steps.size(); ++i) {
    if (i > 0) script += steps[i - 1] + "\n";
    script += "screenshot " + (dir.path / ("shot" + std::to_string(i) + ".png")).string() + "\n";
  }
  script += after;
  Walk w{support::run_book(script, {"--display", display(l)}, dir.path), {}};
  for (size_t i = 0; i <= steps.size(); ++i) {
    // A run that ends early leaves the later shots unwritten, so the list comes out shorter while
    // its indexes still match the steps.
    const fs::path shot = dir.path / ("shot" + std::to_string(i) + ".png");
    if (fs::exists(shot)) w.shots.push_back(support::read_png(shot));
  }
  return w;
}

using formats::hex;

// How often the trace holds a text with these bytes.
int drawn(const support::Run& run, std::string_view bytes) {
  // The leading space makes the bytes match as a whole field, not as the end of a longer text.
  const std::string tail = " " + hex(bytes);
  return static_cast<int>(std::count_if(run.trace.begin(), run.trace.end(), [&](const auto& t) {
    return t.size() >= tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0;
  }));
}

// Both columns are searched, so an arrow left behind at the other menu turns up as an extra point
// and fails the comparison.
std::vector<Point> all_arrows(const support::Screen& s, const Layout& l) {
  std::vector<Point> found = arrows_in_column(s, l, l.colour_arrow_x);
  const std::vector<Point> pattern = arrows_in_column(s, l, l.pattern_arrow_x);
  found.insert(found.end(), pattern.begin(), pattern.end());
  return found;
}

std::vector<Point> none() {
  return {};
}

// What a screen shows of the focus: the arrow (menu focus) or the cursor (picture focus).
struct Focus {
  std::vector<Point> arrows;
  std::vector<Point> cursors;
};

// Expecting one mark also demands that the other is absent: the arrow and the cursor must not show
// together.
Focus arrow(int x, int y) {
  return {only({x, y}), none()};
}
Focus cursor(int x, int y) {
  return {none(), only({x, y})};
}

void expect_focus(const Walk& w, size_t shot, const Layout& l, const Focus& expected) {
  ASSERT_LT(shot, w.shots.size()) << "the run ended early";
  const support::Screen& s = w.shots[shot];
  EXPECT_EQ(all_arrows(s, l), expected.arrows);
  // Shot 0 is taken in a menu, without a cursor, and serves as the background. This works only
  // while the steps leave the picture uncoloured.
  EXPECT_EQ(cursors(s, w.shots[0], l), expected.cursors) << "in the picture";
}

TEST(Editing, TheFocusMovesOverTheMenusAndThePictureAsTheKeysSay) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    // The arrow arrives at a menu at start_y but moves to row * pitch + 5. On the VGA the pitch is
    // 25, so Down from any y below 25 gives (y + 25) / 25 * 25 + 5 = 30.
    const int cx = l.colour_arrow_x, px = l.pattern_arrow_x, p = l.pitch, start = l.start_y;
    // The steps build on each other. A typed P, M, K, = or < acts as Down, Right, Left, F3 or F2,
    // whose scan codes equal those characters' codes: 80 is both Down and P. Leaving the picture
    // puts the arrow at the first row of the pattern menu, whichever menu it came from, while the
    // cursor keeps its place, (4, 22), for the next visit.
    const struct {
      const char* keys;
      Focus focus;
    } steps[] = {
        {"key Down", arrow(cx, p + 5)},
        {"key Left\nkey F6\nkey F3\nkey F4\nkey F5\ntype x", arrow(cx, p + 5)},
        {"key Right", arrow(px, start)},
        {"key Right\nkey Down", arrow(px, p + 5)},
        {"type P", arrow(px, 2 * p + 5)},
        {"key Left", arrow(cx, start)},
        {"type M", arrow(px, start)},
        {"key F2", cursor(2, 2)},
        {"key Right 3", cursor(5, 2)},
        {"key F3\nkey Down 2", cursor(5, 22)},
        {"type =\ntype K", cursor(4, 22)},
        {"key F5\nkey F9\nkey F6\ntype x", cursor(4, 22)},
        {"key F2", arrow(px, start)},
        {"key Down\nkey F2", cursor(4, 22)},
        {"key F2\nkey Left\nkey F2", cursor(4, 22)},
        {"type <", arrow(px, start)},
    };
    std::vector<std::string> keys;
    for (const auto& step : steps) keys.push_back(step.keys);
    const Walk w = walk(l, keys, kKeyboardStart, "key F10\n");
    EXPECT_EQ(w.run.exit_code, 3) << "F10 saves and the next pass asks again";
    EXPECT_EQ(drawn(w.run, ui::texts::kMouseQuestion), 2);
    EXPECT_EQ(drawn(w.run, ui::texts::kFinishQuestion), 0);
    expect_focus(w, 0, l, arrow(cx, start));
    // menu_setup places the two markers differently: the colour marker at M * 5, which is 10 on
    // the VGA, and the pattern marker at pitch * (M * 5 / pitch) + 5, which is 25 * 0 + 5 = 5.
    EXPECT_EQ(markers_in_column(w.shots[0], l, l.colour_marker_x),
              only({l.colour_marker_x, l.colour_marker_start_y}));
    EXPECT_EQ(markers_in_column(w.shots[0], l, l.pattern_marker_x), only({l.pattern_marker_x, 5}));
    for (size_t i = 0; i < std::size(steps); ++i) {
      SCOPED_TRACE(steps[i].keys);
      expect_focus(w, i + 1, l, steps[i].focus);
    }
  }
}

TEST(Editing, TheCursorStopsAtThePictureEdgesAtBothSpeeds) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    const bool vga = l.adapter == Adapter::vga;
    // A step that would pass the edge is not taken, not even in part. On the VGA 39 steps of 10
    // lead from 2 to 392, and 402 would pass the border at 396; single steps then reach 395 across
    // and 396 down. Back by tens, 395 - 390 = 5 and 396 - 390 = 6, and single steps end at 1.
    const struct {
      const char* keys;
      Point at;
    } steps[] = {
        {"key F3\nkey Right 50\nkey Down 50", vga ? Point{392, 392} : Point{192, 192}},
        {"key F3\nkey Right 10\nkey Down 10", vga ? Point{395, 396} : Point{197, 198}},
        {"key F3\nkey Left 50\nkey Up 50", vga ? Point{5, 6} : Point{7, 8}},
        {"key F3\nkey Left 10\nkey Up 10", {1, 1}},
    };
    std::vector<std::string> keys{"key F2"};
    for (const auto& step : steps) keys.push_back(step.keys);
    const Walk w = walk(l, keys);
    for (size_t i = 0; i < std::size(steps); ++i) {
      SCOPED_TRACE(steps[i].keys);
      // F2 is step 1, so the table's first row shows in shot 2.
      expect_focus(w, i + 2, l, {none(), only(steps[i].at)});
    }
  }
}

TEST(Editing, HelpShowsItsVariantAndGivesTheScreenBackInEveryFocus) {
  // In the third case the cursor stands at (2 + 20, 2 + 30) = (22, 32), under the window, and must
  // come back with the rest of the picture.
  const struct {
    const char* name;
    std::string start;
    const char* before;
    size_t lines;
  } cases[] = {
      {"colour menu", kKeyboardStart, "key Down", ui::texts::kKeyboardHelp.size()},
      {"pattern menu", kKeyboardStart, "key Right\nkey Down 2", ui::texts::kKeyboardHelp.size()},
      {"picture, cursor under the window", kKeyboardStart, "key F2\nkey Right 20\nkey Down 30",
       ui::texts::kKeyboardHelp.size()},
      {"mouse mode", kMouseStart, "", ui::texts::kMouseHelp.size()},
  };
  for (const Layout& l : kLayouts) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(l.name) + ": " + c.name);
      // Shot 1 is the screen before help, shot 2 the window, and shot 3 the screen after x has
      // closed it; x does nothing else, so shots 1 and 3 must agree.
      const Walk w = walk(l, {c.before, "key F1", "type x"}, c.start);
      ASSERT_EQ(w.shots.size(), 4u);
      EXPECT_EQ(w.shots[3].pixels, w.shots[1].pixels) << "pixel for pixel as before";
      const support::Screen& window = w.shots[2];
      // The top edge runs from x 0 to 250, which is 251 pixels, and the right edge from y 0 to
      // 150, which is 151.
      EXPECT_EQ(count(window, 0, 0, 250, 0, l.max_colour), 251);
      EXPECT_EQ(count(window, 250, 0, 250, 150, l.max_colour), 151);
      const auto help_lines =
          std::count_if(w.run.trace.begin(), w.run.trace.end(),
                        [](const std::string& t) { return t.rfind("text 9 ", 0) == 0; });
      EXPECT_EQ(static_cast<size_t>(help_lines), c.lines);
    }
  }
}

TEST(Editing, TheKeyThatClosesHelpActsInTheFocusItWasOpenedFrom) {
  constexpr int kSetUp = -1;  // the marker stands where the set-up put it
  for (const Layout& l : kLayouts) {
    const int cx = l.colour_arrow_x, px = l.pattern_arrow_x, p = l.pitch, start = l.start_y;
    // The key that closes help is then handled as if it had been pressed without the window. Esc
    // is the exception: it only closes the window, so no case may show the finish question.
    const struct {
      const char* name;
      const char* before;
      const char* closing;
      std::optional<Focus> focus;  // none: the picture has ended
      int colour_marker_row = kSetUp;
      int pattern_marker_row = kSetUp;
    } cases[] = {
        {"Enter in the colour menu selects", "key Down", "key Enter", arrow(cx, p + 5), 1},
        {"an arrow key in the colour menu moves once its code arrives", "", "key Down",
         arrow(cx, p + 5)},
        {"F10 in the colour menu ends the picture", "", "key F10", {}},
        {"Esc is used up", "key Down", "key Esc", arrow(cx, p + 5)},
        {"a typed M in the colour menu changes menus", "", "type M", arrow(px, start)},
        {"a typed < in the colour menu gives the picture", "", "type <", cursor(2, 2)},
        {"Enter in the pattern menu selects", "key Right\nkey Down 3", "key Enter",
         arrow(px, 3 * p + 5), kSetUp, 3},
        {"left in the pattern menu changes menus", "key Right\nkey Down", "key Left",
         arrow(cx, start)},
        {"Enter in the picture fills nothing", "key F2", "key Enter", cursor(2, 2)},
        {"an arrow key in the picture moves the cursor", "key F2", "key Down", cursor(2, 3)},
        {"F10 in the picture ends it", "key F2\nkey Right", "key F10", {}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(l.name) + ": " + c.name);
      // An empty `before` still counts as step 1, so in each case shot 2 is the screen after the
      // closing key.
      const Walk w = walk(l, {c.before, std::string("key F1\n") + c.closing});
      EXPECT_EQ(drawn(w.run, ui::texts::kMouseQuestion), c.focus ? 1 : 2);
      EXPECT_EQ(drawn(w.run, ui::texts::kFinishQuestion), 0);
      if (!c.focus) continue;
      expect_focus(w, 2, l, *c.focus);
      const auto marker_y = [&](int row, int set_up) {
        return row == kSetUp ? set_up : row * p + 5;
      };
      EXPECT_EQ(markers_in_column(w.shots[2], l, l.colour_marker_x),
                only({l.colour_marker_x, marker_y(c.colour_marker_row, l.colour_marker_start_y)}));
      EXPECT_EQ(markers_in_column(w.shots[2], l, l.pattern_marker_x),
                only({l.pattern_marker_x, marker_y(c.pattern_marker_row, 5)}));
    }
  }
}

TEST(Editing, F10EndsThePictureFromEveryFocusAndEscAsksWhetherToFinish) {
  // Each mouse question opens a pass, so 2 means the book went on to another picture and 1 that it
  // finished. Code 3 comes from a script that runs out at that next question, 0 from a yes to the
  // finish question; Enter there counts as no.
  const struct {
    const char* name;
    std::string script;
    int exit_code;
    int mouse_questions;
    int finish_questions;
  } cases[] = {
      {"F10 in the colour menu", kKeyboardStart + "key F10\n", 3, 2, 0},
      {"a typed D in the colour menu", kKeyboardStart + "type D\n", 3, 2, 0},
      {"F10 in the pattern menu", kKeyboardStart + "key Right\nkey F10\n", 3, 2, 0},
      {"F10 in the picture", kKeyboardStart + "key F2\nkey F10\n", 3, 2, 0},
      {"F10 in mouse mode", kMouseStart + "key F10\n", 3, 2, 0},
      {"Esc and no in the colour menu", kKeyboardStart + "key Esc\ntype n\n", 3, 2, 1},
      {"Esc and no in the picture", kKeyboardStart + "key F2\nkey Esc\nkey Enter\n", 3, 2, 1},
      {"Esc and no in mouse mode", kMouseStart + "key Esc\ntype n\n", 3, 2, 1},
      {"Esc and yes in the pattern menu", kKeyboardStart + "key Right\nkey Esc\ntype y\n", 0, 1, 1},
      {"Esc and yes in the picture", kKeyboardStart + "key F2\nkey Esc\ntype Y\n", 0, 1, 1},
  };
  for (const Layout& l : kLayouts) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(l.name) + ": " + c.name);
      support::TempDir dir;
      write_blank_drawing(dir.path);
      const support::Run run = support::run_book(c.script, {"--display", display(l)}, dir.path);
      EXPECT_EQ(run.exit_code, c.exit_code);
      EXPECT_EQ(drawn(run, ui::texts::kMouseQuestion), c.mouse_questions);
      EXPECT_EQ(drawn(run, ui::texts::kFinishQuestion), c.finish_questions);
    }
  }
}

TEST(Editing, ThePictureSavedFromThePictureFocusHoldsNoCursor) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    support::TempDir dir;
    write_blank_drawing(dir.path);
    // Saved with the cursor at (52, 52), then continued from the saved file.
    const support::Run run =
        support::run_book(kKeyboardStart + "key F2\nkey F3\nkey Right 5\nkey Down 5\nkey F10\n" +
                              "type n\ntype 1\ntype n\n",
                          {"--display", display(l)}, dir.path);
    EXPECT_EQ(drawn(run, files::texts::kFileNotFound), 0) << "the saved picture was read back";
    ASSERT_FALSE(run.screen.empty());
    // The continued pass starts in the colour menu, where no cursor is drawn, so a pixel of
    // max_colour here could only come from the saved file.
    EXPECT_EQ(count(run.screen, 1, 1, l.border, l.border, l.max_colour), 0);
  }
}

TEST(Editing, AfterTheRestoreTheCursorShowsOnceWhereItWasLeft) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    // Three dots; the restore replays the first and leaves CURX, CURY at it.
    const Walk w = walk(l, {"key F2\nkey F3\nkey Right 5\nkey Down 5\nkey F4\nkey Right\nkey F4\n"
                            "key Right\nkey F4\nkey Down\nkey F6",
                            "key F2"});
    ASSERT_EQ(w.shots.size(), 3u);
    // This shot, not shot 0, is the background for the cursor search: it holds the replayed dot,
    // which would otherwise count as a difference. The cursor belongs at (72, 62), two steps of 10
    // right of the first dot and one down.
    const support::Screen& without_cursor = w.shots[2];
    EXPECT_NE(without_cursor.at(52, 52), 0) << "the first dot was replayed";
    EXPECT_EQ(without_cursor.at(72, 52), 0) << "the last dot was undone";
    EXPECT_EQ(cursors(w.shots[1], without_cursor, l), only({72, 62}));
    EXPECT_TRUE(all_arrows(w.shots[1], l).empty());
  }
}

TEST(Editing, F9InThePictureFocusPrintsTheCursorAndLeavingThePictureTakesItAway) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    support::TempDir dir;
    write_blank_drawing(dir.path);
    // Three dumps of the same size: from the colour menu, the picture, the pattern menu.
    const support::Run run =
        support::run_book(kKeyboardStart + "key F9\nkey F2\nkey F9\nkey F2\nkey F9\n",
                          {"--display", display(l)}, dir.path);
    EXPECT_EQ(run.exit_code, 3);
    std::ifstream in(dir.path / "LPT1.PRN", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    // A length that 3 does not divide means a dump is missing or cut short, and the split below
    // would compare unrelated bytes.
    ASSERT_EQ(bytes.size() % 3, 0u);
    const size_t size = bytes.size() / 3;
    const std::string menu = bytes.substr(0, size);
    EXPECT_NE(bytes.substr(size, size), menu) << "the cross is in the picture while it is printed";
    EXPECT_EQ(bytes.substr(2 * size), menu) << "and gone once the picture gives up the focus";
  }
}

TEST(Editing, TheSpeedStaysForTheNextPictureWhileTheCursorStartsAgainAtTwoTwo) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    // The whole first picture is played in `start`, so the shots belong to the second. One step
    // right from 2 gives 12 at the kept speed; a speed set back would give 3, and a cursor left at
    // 32 would give 42.
    const Walk w = walk(l, {"key F2\nkey Right"},
                        kKeyboardStart + "key F2\nkey F3\nkey Right 3\nkey F10\n" + kKeyboardStart);
    expect_focus(w, 1, l, cursor(12, 2));
  }
}

}  // namespace
