// mkpic and col2png, run as their users run them, and the bundled drawings as the program
// finds them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "support/run_book.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr int kCells = 198;
constexpr size_t kBlock = 7920;

fs::path fixture(const std::string& name) {
  return fs::path(COLOURBOOK_SOURCE_DIR) / "tests/fixtures/tools" / name;
}

using support::read_bytes;
using support::read_text;
using support::write_bytes;

using support::run_tool;

// Opens picture 1 as a new picture from the drawings in `dir` and shows it.
const char* const kOpenPictureOne = "type n\ntype 1\ntype y\n";

// The picture of the room fixtures, one character a picture pixel: two rooms over a hall.
const std::vector<std::string> kRooms = {
    "...........", ".#########.", ".#...#...#.", ".#...#...#.", ".#...#...#.", ".#########.",
    ".#.......#.", ".#.......#.", ".#########.", "...........", "...........",
};
const std::vector<std::string> kWideRooms = {
    "......................", ".####################.", ".#........#.........#.",
    ".#........#.........#.", ".#........#.........#.", ".####################.",
    ".#..................#.", ".#..................#.", ".#..................#.",
    ".####################.", "......................",
};

struct Tracing {
  const char* fixture;
  const std::vector<std::string>* art;
  int cells_a_pixel;
  int top;  // a picture wider than high is centred between bands of background
};

void PrintTo(const Tracing& t, std::ostream* os) {
  *os << t.fixture;
}

class MkpicTracing : public ::testing::TestWithParam<Tracing> {};

// Whatever its kind of PNG and its tones, a picture comes out as the same cells, and the
// program shows exactly those.
TEST_P(MkpicTracing, PictureBecomesTheCellsTheProgramShows) {
  const Tracing& t = GetParam();
  support::TempDir dir;
  const support::Run made = run_tool("mkpic", {fixture(t.fixture).string(), "fl1.pic"}, dir.path);
  ASSERT_EQ(made.exit_code, 0) << made.err;
  EXPECT_EQ(made.err, "") << "a clean picture gives no warnings";

  const support::Run run = support::run_book(kOpenPictureOne, {"--drawings", dir.path.string()});
  ASSERT_FALSE(run.screen.empty()) << run.err;
  const int rows = static_cast<int>(t.art->size()) * t.cells_a_pixel;
  int wrong = 0;
  for (int y = 0; y < kCells; ++y) {
    for (int x = 0; x < kCells; ++x) {
      const int py = y - t.top;
      const bool line =
          py >= 0 && py < rows && (*t.art)[py / t.cells_a_pixel][x / t.cells_a_pixel] == '#';
      wrong += run.screen.at(1 + 2 * x, 1 + 2 * y) != (line ? 3 : 0);
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, MkpicTracing,
    ::testing::Values(Tracing{"rooms_dark_on_white.png", &kRooms, 18, 0},
                      Tracing{"rooms_light_on_black.png", &kRooms, 18, 0},
                      Tracing{"rooms_wide_transparent.png", &kWideRooms, 9, 49}),
    [](const auto& param_info) { return fs::path(param_info.param.fixture).stem().string(); });

// troubles.png: a box whose wall has a gap of one cell on row 98, and a room of 3 x 3 cells
// around (45, 45).
TEST(Mkpic, ReportsWhatWouldTroubleAChildAndMarksItInThePreview) {
  support::TempDir dir;
  // Two rooms are too plain to pass for a colouring page: --force takes them all the same.
  // --stroke 0 leaves the gap open, as it is drawn.
  const support::Run made = run_tool("mkpic",
                                     {"--force", "--stroke", "0", fixture("troubles.png").string(),
                                      "fl1.pic", "--preview", "look.png"},
                                     dir.path);
  ASSERT_EQ(made.exit_code, 0) << made.err;
  EXPECT_EQ(made.err,
            "colourbook-mkpic: warning: 1 region has fewer than the 20 cells a child can hit, "
            "the first at (44, 44) with 9 cells\n"
            "colourbook-mkpic: warning: 1 region runs into another through a narrow gap, the "
            "first at (101, 25) into (25, 25), near (98, 98)\n");
  EXPECT_TRUE(fs::exists(dir.path / "fl1.pic"));

  // The preview is the VGA picture in its frame: cell (x, y) at pixel (1 + 2x, 1 + 2y).
  const support::Screen look = support::read_png(dir.path / "look.png");
  EXPECT_EQ(look.at(1 + 2 * 45, 1 + 2 * 45), 12) << "small region in light red";
  EXPECT_EQ(look.at(1 + 2 * 97, 1 + 2 * 98), 14) << "gap in yellow";
  EXPECT_EQ(look.at(1 + 2 * 60, 1 + 2 * 60), 0);

  // Without it the gap is closed and the small room, too small to colour, filled in.
  const support::Run closed =
      run_tool("mkpic", {"--force", fixture("troubles.png").string(), "fl2.pic"}, dir.path);
  ASSERT_EQ(closed.exit_code, 0) << closed.err;
  EXPECT_NE(
      closed.out.find("3 regions; 1 narrow gap closed; 1 pocket too small to colour filled in"),
      std::string::npos)
      << closed.out;
  EXPECT_EQ(closed.err, "");

  const support::Run strict = run_tool(
      "mkpic",
      {"--strict", "--force", "--stroke", "0", fixture("troubles.png").string(), "fl3.pic"},
      dir.path);
  EXPECT_EQ(strict.exit_code, 1);
  EXPECT_NE(strict.err.find("as --strict asks"), std::string::npos) << strict.err;
  EXPECT_FALSE(fs::exists(dir.path / "fl3.pic"));
}

struct Refusal {
  std::vector<std::string> args;  // "@name" stands for the fixture of that name
  int exit_code;
  const char* says;
};

void PrintTo(const Refusal& r, std::ostream* os) {
  for (const std::string& a : r.args) *os << a << ' ';
}

class MkpicRefuses : public ::testing::TestWithParam<Refusal> {};

// A picture it cannot use leaves the drawing that was there before untouched.
TEST_P(MkpicRefuses, WithAClearMessageAndLeavesTheOldDrawing) {
  const Refusal& r = GetParam();
  support::TempDir dir;
  write_bytes(dir.path / "fl1.pic", {'o', 'l', 'd'});
  fs::create_directory(dir.path / "folder");
  std::vector<std::string> args;
  for (const std::string& a : r.args)
    args.push_back(a[0] == '@' ? fixture(a.substr(1)).string() : a);
  const support::Run made = run_tool("mkpic", args, dir.path);
  EXPECT_EQ(made.exit_code, r.exit_code);
  EXPECT_NE(made.err.find(r.says), std::string::npos) << made.err;
  EXPECT_EQ(read_bytes(dir.path / "fl1.pic"), (Bytes{'o', 'l', 'd'}));
  EXPECT_TRUE(fs::is_empty(dir.path / "folder"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MkpicRefuses,
    ::testing::Values(
        Refusal{{"@not_a_png.png", "fl1.pic"}, 1, "not a picture it can read"},
        Refusal{{"@missing.png", "fl1.pic"}, 1, "cannot read"},
        Refusal{{"@stripes.png", "fl1.pic"}, 1, "too detailed"},
        Refusal{{"@blank.png", "fl1.pic"}, 1, "no line work"},
        Refusal{{"@rooms_dark_on_white.png", "folder"}, 1, "directory"},
        Refusal{{"@rooms_dark_on_white.png", "/dev/full"}, 1, "cannot write /dev/full"},
        Refusal{{"--threshold", "0", "@rooms_dark_on_white.png", "fl1.pic"}, 64, "--threshold"},
        Refusal{{"--lines", "grey", "@rooms_dark_on_white.png", "fl1.pic"}, 64, "--lines"},
        Refusal{{"@rooms_dark_on_white.png"}, 64, "needs a picture and a drawing"}));

struct Display {
  const char* name;
  int border;
  int steps;  // fast cursor steps right and down from (2, 2) into the top left room
};

void PrintTo(const Display& d, std::ostream* os) {
  *os << d.name;
}

class Col2png : public ::testing::TestWithParam<Display> {};

// A picture coloured and saved by the program comes out as the screen's picture area.
TEST_P(Col2png, SavedPictureGivesThePictureAreaOfTheScreen) {
  const Display& d = GetParam();
  support::TempDir dir;
  ASSERT_EQ(run_tool("mkpic", {fixture("rooms_dark_on_white.png").string(), "fl1.pic"}, dir.path)
                .exit_code,
            0);
  const std::string steps = std::to_string(d.steps);
  const std::string script = std::string(kOpenPictureOne) +
                             "key Down\nkey Enter\nkey F2\nkey F3\nkey Right " + steps +
                             "\nkey Down " + steps + "\nkey Enter\nkey F2\nscreenshot " +
                             (dir.path / "coloured.png").string() + "\nkey F10\n";
  const support::Run run =
      support::run_book(script, {"--display", d.name, "--drawings", dir.path.string()}, dir.path);
  ASSERT_EQ(run.exit_code, 3) << run.err;

  const support::Run made = run_tool("col2png", {"fl1.col", "fl1.png"}, dir.path);
  ASSERT_EQ(made.exit_code, 0) << made.err;
  const support::Screen screen = support::read_png(dir.path / "coloured.png");
  const support::Screen picture = support::read_png(dir.path / "fl1.png");
  ASSERT_EQ(picture.width, d.border);
  ASSERT_EQ(picture.height, d.border);
  EXPECT_EQ(picture.palette, screen.palette);
  int wrong = 0, filled = 0;
  for (int y = 0; y < d.border; ++y) {
    for (int x = 0; x < d.border; ++x) {
      wrong += picture.at(x, y) != screen.at(x + 1, y + 1);
      filled += picture.at(x, y) == 2;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(filled, 0) << "the room was filled in colour 2";
}

INSTANTIATE_TEST_SUITE_P(Displays, Col2png,
                         ::testing::Values(Display{"vga", 396, 8}, Display{"cga", 198, 4}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A VGA picture area of one colour: 614 runs of 255 pixels and one of 246.
Bytes one_colour_vga(uint8_t colour) {
  Bytes file(kBlock, 0);
  for (size_t i = 0; i < 614; ++i) {
    file[2 * i] = colour;
    file[2 * i + 1] = 255;
  }
  file[2 * 614] = colour;
  file[2 * 614 + 1] = 246;
  return file;
}

TEST(Col2png, ScaleMakesEveryPixelASquareInTheDisplaysColours) {
  support::TempDir dir;
  write_bytes(dir.path / "fl5.col", one_colour_vga(13));
  const support::Run made = run_tool("col2png", {"--scale", "2", "fl5.col", "big.png"}, dir.path);
  ASSERT_EQ(made.exit_code, 0) << made.err;
  const support::Screen big = support::read_png(dir.path / "big.png");
  ASSERT_EQ(big.width, 792);
  ASSERT_EQ(big.height, 792);
  EXPECT_EQ(big.at(0, 0), 13);
  EXPECT_EQ(big.at(791, 791), 13);
  ASSERT_EQ(big.palette.size(), 16u);
  EXPECT_EQ(big.palette[13], (std::array<uint8_t, 3>{0xFF, 0x55, 0xFF}));
}

struct Damage {
  const char* what;
  Bytes file;
  const char* says;
};

void PrintTo(const Damage& d, std::ostream* os) {
  *os << d.what;
}

class Col2pngRefuses : public ::testing::TestWithParam<Damage> {};

TEST_P(Col2pngRefuses, ADamagedFileWithAClearMessageAndNoPicture) {
  const Damage& d = GetParam();
  support::TempDir dir;
  write_bytes(dir.path / "fl1.col", d.file);
  const support::Run made = run_tool("col2png", {"fl1.col", "fl1.png"}, dir.path);
  EXPECT_EQ(made.exit_code, 1);
  EXPECT_NE(made.err.find(d.says), std::string::npos) << made.err;
  EXPECT_FALSE(fs::exists(dir.path / "fl1.png"));
}

Bytes with_pair(Bytes file, size_t pair, uint8_t colour, uint8_t count) {
  file[2 * pair] = colour;
  file[2 * pair + 1] = count;
  return file;
}

// A CGA picture area: 153 runs of 255 pixels and one of 189.
Bytes cga_of_colour(uint8_t colour) {
  Bytes file(kBlock, 0);
  for (size_t i = 0; i < 153; ++i) file = with_pair(file, i, colour, 255);
  return with_pair(file, 153, colour, 189);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Col2pngRefuses,
    ::testing::Values(
        Damage{"empty", {}, "not a whole number"},
        Damage{"short", Bytes(kBlock - 1, 0), "not a whole number"},
        Damage{"blank block", Bytes(kBlock, 0), "cover 0 pixels"},
        Damage{"one pixel more", with_pair(one_colour_vga(1), 615, 1, 1), "cover 156817"},
        Damage{"vga colour 16", with_pair(one_colour_vga(1), 300, 16, 255), "colour 16"},
        Damage{"cga colour 4", with_pair(cga_of_colour(2), 10, 4, 255), "CGA's 4"}),
    [](const auto& param_info) {
      std::string name = param_info.param.what;
      for (char& c : name) c = c == ' ' ? '_' : c;
      return name;
    });

TEST(Col2png, MissingFileAndBadCommandLine) {
  support::TempDir dir;
  EXPECT_EQ(run_tool("col2png", {"fl9.col", "fl9.png"}, dir.path).exit_code, 1);
  EXPECT_EQ(run_tool("col2png", {"fl9.col"}, dir.path).exit_code, 64);
  EXPECT_EQ(run_tool("col2png", {"--scale", "0", "fl9.col", "fl9.png"}, dir.path).exit_code, 64);
  EXPECT_FALSE(fs::exists(dir.path / "fl9.png"));
}

// Started anywhere without --drawings, the program finds the drawings of its build tree.
TEST(BundledDrawings, AreFoundWhereverTheProgramStarts) {
  support::TempDir dir, shots;
  const fs::path shot = shots.path / "found.png";
  const support::Run found = support::run_binary(
      {"--headless", "--input", "-", "--screenshot", shot.string()}, dir.path, kOpenPictureOne);
  ASSERT_EQ(found.exit_code, 3) << found.err;
  const support::Run named =
      support::run_book(kOpenPictureOne, {"--drawings", support::bundled_drawings().string()});
  const support::Screen screen = support::read_png(shot);
  EXPECT_EQ(screen.pixels, named.screen.pixels);
  EXPECT_NE(screen.at(0, 0), 0) << "the frame of a drawn picture";
}

}  // namespace
