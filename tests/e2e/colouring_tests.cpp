#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "files/file_error.h"
#include "formats/hex.h"
#include "support/run_book.h"
#include "support/test_files.h"
#include "ui/texts.h"

namespace {

namespace fs = std::filesystem;

using support::read_bytes;
using support::write_bytes;

void write_drawing(const fs::path& dir, const std::function<int(int, int)>& colour_at) {
  write_bytes(dir / "fl1.pic", support::drawing_file(colour_at));
}

// Closed squares of 9 x 9 cells between lines of colour 3.
int grid(int cx, int cy) {
  return cx % 10 == 0 || cy % 10 == 0 ? 3 : 0;
}

// The picture area with its frame, from a screenshot.
std::vector<uint8_t> picture_area(const support::Screen& s, int border) {
  std::vector<uint8_t> area;
  for (int y = 0; y <= border + 1; ++y) {
    for (int x = 0; x <= border + 1; ++x) area.push_back(s.at(x, y));
  }
  return area;
}

using formats::hex;

int temporary_files(const fs::path& dir) {
  int found = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    found += entry.path().filename().string().starts_with("fl1.col.");
  }
  return found;
}

struct Layout {
  const char* display;
  int border;
};

// The cursor starts at (2, 2); after F3 it moves 10 pixels a step, and the speed carries
// over to the next pictures. Points (32, 32), (32, 52), (52, 32), (72, 32) and (92, 32) lie
// inside squares of the grid on both layouts.
TEST(Colouring, SavedPictureComesBackExactlyAndTheRestoreReplaysOnTopOfIt) {
  for (const Layout layout : {Layout{"vga", 396}, Layout{"cga", 198}}) {
    SCOPED_TRACE(layout.display);
    support::TempDir dir;
    write_drawing(dir.path, grid);
    const auto shot = [&](const char* name) { return (dir.path / name).string(); };
    const std::string script =
        // A picture from its drawing: a solid fill, then two pattern fills in colour 2.
        "type n\ntype 1\ntype y\n"
        "key F2\nkey F3\nkey Right 3\nkey Down 3\nkey Enter\n"
        "key F2\nkey Down 2\nkey Enter\nkey Left\nkey Down 1\nkey Enter\n"
        "key F2\nkey Enter\nkey Down 2\nkey Enter\nkey F2\n"
        "screenshot " +
        shot("coloured.png") +
        "\nkey F10\n"
        // Continued: one fill and F6 take it away again; the first pass's log is gone.
        "type n\ntype 1\ntype n\nscreenshot " +
        shot("continued.png") +
        "\n"
        "key F2\nkey Right 5\nkey Down 3\nkey Enter\nkey F6\nkey F2\n"
        "screenshot " +
        shot("one_undone.png") +
        "\nkey Esc\ntype n\n"
        // Continued again: three fills, F6 keeps the first.
        "type n\ntype 1\ntype n\n"
        "key F2\nkey Right 5\nkey Down 3\nkey Enter\nkey F2\n"
        "screenshot " +
        shot("first_fill.png") +
        "\n"
        "key F2\nkey Right 2\nkey Enter\nkey Right 2\nkey Enter\nkey F6\nkey F2\n"
        "screenshot " +
        shot("two_undone.png") + "\nkey Esc\ntype y\n";
    const auto run = support::run_book(script, {"--display", layout.display}, dir.path);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto area = [&](const char* name) {
      return picture_area(support::read_png(dir.path / name), layout.border);
    };
    const auto coloured = area("coloured.png");
    EXPECT_TRUE(area("continued.png") == coloured);
    EXPECT_TRUE(area("one_undone.png") == coloured);
    EXPECT_FALSE(area("first_fill.png") == coloured);
    EXPECT_TRUE(area("two_undone.png") == area("first_fill.png"));
    EXPECT_EQ(fs::file_size(dir.path / "fl1.col") % 7920, 0u);
    EXPECT_EQ(temporary_files(dir.path), 0);
  }
}

TEST(Colouring, DirectoryInThePlaceOfTheFileEndsWithCode1AndTheCannotSaveText) {
  support::TempDir dir;
  write_drawing(dir.path, grid);
  fs::create_directory(dir.path / "fl1.col");
  const auto run = support::run_book(
      "type n\ntype 1\ntype y\nkey F2\nkey Right 3\nkey Enter\nkey F2\nkey F10\n", {}, dir.path);
  EXPECT_EQ(run.exit_code, 1);
  // Told as a full disk is: on a cleared screen, and on standard error with the reason.
  const std::string cannot_save = "text 10 10 1 15 " + hex(files::texts::kCannotSave);
  EXPECT_NE(std::find(run.trace.begin(), run.trace.end(), cannot_save), run.trace.end());
  EXPECT_EQ(run.screen.at(200, 200), 0);
  EXPECT_NE(run.err.find("fl1.col cannot be created: Is a directory"), std::string::npos)
      << run.err;
  EXPECT_TRUE(fs::is_directory(dir.path / "fl1.col"));
  EXPECT_EQ(temporary_files(dir.path), 0);
}

// Sets a limit on the size of every file written, for the runs started while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
};

TEST(Colouring, WriteThatFailsShowsTheDiskFullTextEndsWithCode2AndKeepsTheEarlierFile) {
  support::TempDir dir;
  // Stripes four cells wide: about 50 pairs a row, five blocks in all.
  write_drawing(dir.path, [](int cx, int) { return 1 + cx / 4 % 2; });
  std::vector<uint8_t> earlier(7920, 0);
  earlier[0] = 2;
  earlier[1] = 77;
  write_bytes(dir.path / "fl1.col", earlier);
  support::Run run;
  {
    const FileSizeLimit limit(16 * 1024);  // two blocks fit, the third does not
    run = support::run_book("type n\ntype 1\ntype y\nkey F10\n", {}, dir.path);
  }
  EXPECT_EQ(run.exit_code, 2) << run.err;
  const std::string no_room = "text 10 10 1 15 " + hex(files::texts::kNoRoom);
  EXPECT_NE(std::find(run.trace.begin(), run.trace.end(), no_room), run.trace.end());
  EXPECT_EQ(run.screen.at(200, 200), 0);  // cleared before the message
  EXPECT_EQ(run.screen.at(0, 0), 0);
  EXPECT_NE(run.err.find("fl1.col cannot be written"), std::string::npos) << run.err;
  EXPECT_TRUE(read_bytes(dir.path / "fl1.col") == earlier);
  EXPECT_EQ(temporary_files(dir.path), 0);
}

}  // namespace
