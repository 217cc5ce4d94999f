// Whole screens against reference pictures: the choice screen, the editing screen and the
// help window, as a child sees them. A missing reference is written as a candidate to look
// at and the test fails; a mismatch leaves NAME-ACTUAL.png. Both go to golden/ in the build
// tree, never among the sources, so two builds testing at once do not meet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_book.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kReferences = fs::path(COLOURBOOK_SOURCE_DIR) / "tests/golden";
const fs::path kResults = fs::path(COLOURBOOK_BUILD_DIR) / "golden";

struct GoldenScreen {
  const char* name;
  const char* display;
  const char* script;  // the screen is taken when the script is used up
};

const GoldenScreen kScreens[] = {
    {"choice-vga", "vga", "type n\n"},
    {"choice-cga", "cga", "type n\n"},
    {"editing-vga", "vga", "type n\ntype 1\ntype y\nkey Down 2\nkey Enter\n"},
    {"editing-cga", "cga", "type n\ntype 1\ntype y\nkey Right\nkey Down 3\nkey Enter\n"},
    {"help-keyboard-vga", "vga", "type n\ntype 1\ntype y\nkey F2\nkey F1\n"},
    {"help-mouse-cga", "cga", "type y\ntype 1\ntype y\nkey F1\n"},
};

TEST(GoldenScreens, ScreensLookAsTheirReferences) {
  for (const auto& g : kScreens) {
    SCOPED_TRACE(g.name);
    support::TempDir dir;
    support::write_square_drawing(dir.path);
    const fs::path shot = dir.path / "screen.png";
    const auto run = support::run_book(std::string(g.script) + "screenshot " + shot.string() + "\n",
                                       {"--display", g.display}, dir.path);
    ASSERT_EQ(run.exit_code, 3) << run.err;
    const fs::path reference = kReferences / (std::string(g.name) + ".png");
    fs::create_directories(kResults);
    if (!fs::exists(reference)) {
      const fs::path candidate = kResults / reference.filename();
      fs::copy_file(shot, candidate, fs::copy_options::overwrite_existing);
      ADD_FAILURE() << "no reference " << reference << ": wrote " << candidate
                    << "; look at it, then copy it there";
      continue;
    }
    const support::Screen want = support::read_png(reference);
    const support::Screen got = support::read_png(shot);
    const fs::path actual = kResults / (std::string(g.name) + "-ACTUAL.png");
    if (got.width == want.width && got.height == want.height && got.pixels == want.pixels) {
      fs::remove(actual);
      continue;
    }
    fs::copy_file(shot, actual, fs::copy_options::overwrite_existing);
    ADD_FAILURE() << "differs from " << reference << "; see " << actual;
  }
}

}  // namespace
