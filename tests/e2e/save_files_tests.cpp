// What each way of leaving a picture leaves on the disk: the coloured picture as F10 saves it,
// the earlier picture kept as fl1.col.bak when a new start replaces it, and the family's PNG
// copy of every save, pixel for pixel the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/run_book.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The last answer decides: y starts the picture anew, n goes on with the saved fl1.col.
const std::string kNew = "type n\ntype 1\ntype y\n";
const std::string kContinue = "type n\ntype 1\ntype n\n";
// A colour chosen, a fill at the cursor, the cursor put away again.
const std::string kColoured = "key Down 4\nkey Enter\nkey F2\nkey Enter\nkey F2\n";
// Picks a colour but never fills, so the picture counts as unchanged.
const std::string kUnchanged = "key Down 4\nkey Enter\n";

struct Leaving {
  const char* name;
  std::string keys;
  int exit_code;
  bool saves_unchanged;
};

struct PictureState {
  const char* name;
  bool earlier;  // a saved fl1.col is there before
  std::string start;
  std::string keys;
  bool changed;
};

const Leaving kLeavings[] = {
    {"F10", "key F10\n", 3, true},
    {"close", "close\n", 0, false},
    {"hide", "hide\n", 3, false},
};

// The rows copy the script strings above, which must stay defined before this table: globals in
// one source file are initialised in order.
const PictureState kStates[] = {
    {"new, coloured", false, kNew, kColoured, true},
    {"new, unchanged", false, kNew, kUnchanged, false},
    {"continued, coloured", true, kContinue, kColoured, true},
    {"continued, unchanged", true, kContinue, kUnchanged, false},
    {"new over a saved one, coloured", true, kNew, kColoured, true},
    {"new over a saved one, unchanged", true, kNew, kUnchanged, false},
};

std::vector<std::string> args_for(const fs::path& dir) {
  return {"--drawings", support::bundled_drawings().string(), "--export",
          (dir / "export").string()};
}

// A picture saved before, in another colour.
Bytes save_earlier(const fs::path& dir) {
  // Down 2 where kColoured has Down 4 makes these bytes differ from the later save, so a .bak
  // holding the wrong picture is noticed. No --export is given, which leaves the export folder to
  // the run under test.
  support::run_book(kNew + "key Down 2\nkey Enter\nkey F2\nkey Enter\nkey F10\n",
                    {"--drawings", support::bundled_drawings().string()}, dir);
  return support::read_bytes(dir / "fl1.col");
}

// directory_iterator throws on a missing folder, so that case returns an empty list. The order of
// entries is unspecified; callers that use an entry first check that there is exactly one.
std::vector<fs::path> exported_to(const fs::path& folder) {
  std::vector<fs::path> found;
  if (fs::exists(folder))
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
  return found;
}

std::vector<fs::path> exported(const fs::path& dir) {
  return exported_to(dir / "export");
}

class LeavingTable : public testing::TestWithParam<std::tuple<Leaving, PictureState>> {};

// dir is left in the way under test and reference by F10 after the same keys, both with the same
// earlier picture, so F10's file gives the expected bytes.
TEST_P(LeavingTable, LeavesTheFilesItShould) {
  const auto& [leaving, state] = GetParam();
  support::TempDir dir, reference;
  Bytes earlier;
  if (state.earlier) {
    earlier = save_earlier(dir.path);
    save_earlier(reference.path);
  }
  const fs::path shot = dir.path / "shot.png";
  const std::string script = state.start + state.keys + "screenshot " + shot.string() + "\n";
  const support::Run run = support::run_book(script + leaving.keys, args_for(dir.path), dir.path);
  ASSERT_EQ(run.exit_code, leaving.exit_code) << run.err;
  EXPECT_EQ(run.err, "");

  // For example, close saves a coloured picture but not an unchanged one, while F10 saves both.
  const bool saved = state.changed || leaving.saves_unchanged;
  if (!saved) {
    EXPECT_EQ(fs::exists(dir.path / "fl1.col"), state.earlier);
    if (state.earlier) {
      EXPECT_TRUE(support::read_bytes(dir.path / "fl1.col") == earlier);
    }
    EXPECT_FALSE(fs::exists(dir.path / "fl1.col.bak"));
    EXPECT_TRUE(exported(dir.path).empty());
    return;
  }
  // The bytes F10 saves from the same picture.
  support::run_book(state.start + state.keys + "key F10\n", args_for(reference.path),
                    reference.path);
  ASSERT_TRUE(fs::exists(dir.path / "fl1.col"));
  EXPECT_TRUE(support::read_bytes(dir.path / "fl1.col") ==
              support::read_bytes(reference.path / "fl1.col"));

  // Going on with a saved picture writes over it without a backup; one is expected just when a new
  // start takes its place.
  const bool replaced_another = state.earlier && state.start == kNew;
  EXPECT_EQ(fs::exists(dir.path / "fl1.col.bak"), replaced_another);
  if (replaced_another) {
    EXPECT_TRUE(support::read_bytes(dir.path / "fl1.col.bak") == earlier);
  }

  const std::vector<fs::path> pngs = exported(dir.path);
  ASSERT_EQ(pngs.size(), 1u);
  EXPECT_TRUE(
      std::regex_match(pngs[0].filename().string(),
                       std::regex("1 החתולים [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}-[0-9]{2}\\.png")))
      << pngs[0];
  const support::Screen png = support::read_png(pngs[0]);
  const support::Screen screen = support::read_png(shot);
  // 398 is the 396 pixel picture area plus a frame pixel on each side.
  ASSERT_EQ(png.width, 3 * 398);
  ASSERT_EQ(png.height, 3 * 398);
  EXPECT_EQ(png.palette, screen.palette);
  // Integer division maps each 3 by 3 block to one screen pixel: PNG (7, 4) is screen (2, 1), and
  // the last column, 1193, is screen column 397. ASSERT stops at the first wrong pixel instead of
  // reporting each of them.
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x)
      ASSERT_EQ(png.at(x, y), screen.at(x / 3, y / 3)) << x << "," << y;
}

// Test names may hold just letters, digits and underscores and must be unique: F10 with "new,
// coloured" becomes F10_newcoloured. The cast is needed because isalnum is undefined for negative
// char values.
std::string name_of(const testing::TestParamInfo<LeavingTable::ParamType>& p) {
  std::string name = std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param).name;
  std::string clean;
  for (const char c : name)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') clean += c;
  return clean;
}

INSTANTIATE_TEST_SUITE_P(Table, LeavingTable,
                         testing::Combine(testing::ValuesIn(kLeavings), testing::ValuesIn(kStates)),
                         name_of);

TEST(Export, CgaPictureIsItsTwoHundredPixelsEachAThreeByThreeSquare) {
  support::TempDir dir;
  const fs::path shot = dir.path / "shot.png";
  const support::Run run = support::run_book(
      kNew + kColoured + "screenshot " + shot.string() + "\nkey F10\n",
      {"--display", "cga", "--drawings", support::bundled_drawings().string(), "--export", "out"},
      dir.path);
  ASSERT_EQ(run.exit_code, 3) << run.err;
  const std::vector<fs::path> pngs = exported_to(dir.path / "out");
  ASSERT_EQ(pngs.size(), 1u);
  const support::Screen png = support::read_png(pngs[0]);
  const support::Screen screen = support::read_png(shot);
  ASSERT_EQ(png.width, 600);
  // Steps of two still touch every 3 pixel block, since three neighbouring numbers include an even
  // one, at a quarter of the comparisons.
  for (int y = 0; y < png.height; y += 2)
    for (int x = 0; x < png.width; x += 2)
      ASSERT_EQ(png.at(x, y), screen.at(x / 3, y / 3)) << x << "," << y;
}

TEST(Export, NameTakesTheFoldersOwnTitleAsTheChoiceScreenShowsIt) {
  support::TempDir dir;
  // Without --drawings, the run takes the drawing and titles.conf from its own directory.
  fs::copy_file(support::bundled_drawings() / "fl1.pic", dir.path / "fl1.pic");
  support::write_text(dir.path / "titles.conf", "1 = החתולים שלנו\n");
  const support::Run run =
      support::run_book(kNew + kColoured + "key F10\n", {"--export", "out"}, dir.path);
  ASSERT_EQ(run.exit_code, 3) << run.err;
  const std::vector<fs::path> pngs = exported_to(dir.path / "out");
  ASSERT_EQ(pngs.size(), 1u);
  // The trailing 2 is the first digit of the year, so the title must end there and the date must
  // follow.
  EXPECT_TRUE(pngs[0].filename().string().starts_with("1 החתולים שלנו 2")) << pngs[0];
}

TEST(Export, AFailedExportIsOneLineAndTheSaveStands) {
  support::TempDir dir;
  // A plain file standing where a folder is needed makes the export path impossible to create.
  support::write_text(dir.path / "in-the-way", "");
  const support::Run run =
      support::run_book(kNew + kColoured + "key F10\n",
                        {"--drawings", support::bundled_drawings().string(), "--export",
                         (dir.path / "in-the-way/pictures").string()},
                        dir.path);
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_TRUE(fs::exists(dir.path / "fl1.col"));
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find("in-the-way/pictures"), std::string::npos) << run.err;
}

}  // namespace
