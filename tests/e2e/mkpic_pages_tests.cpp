// mkpic on the pages parents find: thin, grey, coloured or scanned line art becomes a bold
// drawing with no pocket too small to colour and no two lines run together; bold art is
// kept; photos and logos are refused; hostile files cost nothing; --slot puts a page in the
// family's folder, with its own title. What needs no command line runs on the tool's
// library in this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "formats/picture_titles.h"
#include "mkpic/cells.h"
#include "mkpic/make_page.h"
#include "mkpic/picture_file.h"
#include "mkpic/preview.h"
#include "support/run_book.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using support::read_bytes;
using support::run_tool;
using support::write_bytes;
using support::write_text;

constexpr int kCells = 198;

void must(const support::Run& made) {
  ASSERT_EQ(made.exit_code, 0) << made.err;
}

// A page of 400 x 400 units: a house of six rooms in the middle of the paper, walls at
// x = 40, 200, 360 and y = 40, 147, 253, 360; `gap` units left open in the middle wall.
struct Rooms {
  double width = 1;
  std::string frame = "black";  // the outline and the lower wall
  std::string walls = "black";  // the middle and the upper wall
  std::string inside = "none";  // the house's fill
  std::string extra{};          // more of the drawing, on top
  double gap = 0;
};

std::string rooms_svg(const Rooms& r) {
  const auto number = [](double v) { return std::to_string(v); };
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400">)"
         "<g stroke-width=\"" +
         number(r.width) +
         "\" stroke-linecap=\"round\" fill=\"none\">"
         "<rect x=\"40\" y=\"40\" width=\"320\" height=\"320\" fill=\"" +
         r.inside + "\" stroke=\"" + r.frame +
         "\"/>"
         "<path d=\"M200 40V" +
         number(200 - r.gap / 2) + "M200 " + number(200 + r.gap / 2) +
         "V360M40 147H360\" stroke=\"" + r.walls +
         "\"/>"
         "<path d=\"M40 253H360\" stroke=\"" +
         r.frame + "\"/></g>" + r.extra + "</svg>";
}

// Cells of a drawing file: 1 for line.
std::vector<int> cells_of(const Bytes& file) {
  std::vector<int> cells;
  for (size_t i = 1; i < file.size(); ++i)
    cells.insert(cells.end(), (file[i] & 63) + 1, file[i] >> 6 != 0);
  cells.resize(kCells * kCells);
  return cells;
}

int cell(const std::vector<int>& cells, int x, int y) {
  return cells[static_cast<size_t>(y * kCells + x)];
}

// How many line cells wide the line through (x, y) is, along the row.
int width_across(const std::vector<int>& cells, int x, int y) {
  int left = x, right = x;
  while (left > 0 && cell(cells, left - 1, y)) --left;
  while (right + 1 < kCells && cell(cells, right + 1, y)) ++right;
  return cell(cells, x, y) ? right - left + 1 : 0;
}

// Makes the picture `name` in `dir` with the tools a parent would have.
using Maker = std::function<void(const fs::path& dir, const std::string& name)>;

Maker svg(std::string text) {
  return [text](const fs::path& dir, const std::string& name) { write_text(dir / name, text); };
}

// Renders `text` with rsvg-convert, then with ImageMagick's `convert` and `effects`.
Maker rendered(std::string text, int pixels, std::string background,
               std::vector<std::string> effects = {}) {
  return [=](const fs::path& dir, const std::string& name) {
    write_text(dir / "page.svg", text);
    std::vector<std::string> args{"--width", std::to_string(pixels), "--height",
                                  std::to_string(pixels)};
    if (!background.empty()) args.insert(args.end(), {"--background-color", background});
    args.insert(args.end(), {"--output", "page.png", "page.svg"});
    must(support::run_program("/usr/bin/rsvg-convert", args, dir));
    std::vector<std::string> convert{"page.png"};
    convert.insert(convert.end(), effects.begin(), effects.end());
    convert.push_back(name);
    must(support::run_program("/usr/bin/convert", convert, dir));
  };
}

// A binary PGM of `side` x `side`, pixel (x, y) of the tone `tone(x, y)`.
Maker pgm(int side, std::function<uint8_t(int, int)> tone) {
  return [=](const fs::path& dir, const std::string& name) {
    const std::string head = "P5\n" + std::to_string(side) + " " + std::to_string(side) + "\n255\n";
    Bytes file(head.begin(), head.end());
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) file.push_back(tone(x, y));
    write_bytes(dir / name, file);
  };
}

// The picture file `path` made into a page by the tool's library, as the command line does.
mkpic::Page make_page(const fs::path& path, const mkpic::PageOptions& options = {}) {
  tools::RgbaImage picture;
  std::string error;
  if (!mkpic::read_picture(path.string(), picture, error)) {
    mkpic::Page refused;
    refused.messages.push_back(error);
    return refused;
  }
  return mkpic::make_page(picture, path.filename().string(), options);
}

std::string lines_of(const std::vector<std::string>& messages) {
  std::string text;
  for (const std::string& m : messages) text += m + "\n";
  return text;
}

struct Page {
  const char* name;  // the picture's file name, which tells its kind
  Maker make;
  int exit_code;
  const char* says;  // in the summary when written, in the one message when not
};

void PrintTo(const Page& p, std::ostream* os) {
  *os << p.name;
}

class MkpicPages : public ::testing::TestWithParam<Page> {};

// Line art of any kind comes out as the same six rooms in bold closed outlines; what is
// not line art is refused, and no drawing is made.
TEST_P(MkpicPages, LineArtBecomesBoldRoomsAndTheRestIsRefused) {
  const Page& p = GetParam();
  support::TempDir dir;
  p.make(dir.path, p.name);
  const mkpic::Page made = make_page(dir.path / p.name);
  ASSERT_EQ(made.made, p.exit_code == 0) << lines_of(made.messages);
  if (!made.made) {
    ASSERT_EQ(made.messages.size(), 1u) << lines_of(made.messages);
    EXPECT_NE(made.messages[0].find(p.says), std::string::npos) << made.messages[0];
    return;
  }
  EXPECT_NE(made.summary.find(p.says), std::string::npos) << made.summary;
  EXPECT_EQ(lines_of(made.messages), "") << "a clean page gives no warnings";

  // Units to cells: 400 units are 198 cells. Walls at x = 200 (cell 99) and y = 147, 253.
  const std::vector<int> cells = cells_of(made.bytes);
  for (int room_x : {59, 139}) {
    for (int room_y : {46, 99, 152})
      EXPECT_EQ(cell(cells, room_x, room_y), 0) << room_x << "," << room_y;
  }
  EXPECT_EQ(cell(cells, 5, 5), 0) << "the paper around the house is not line";
  for (int row : {46, 99, 152}) {
    const int wall = width_across(cells, 99, row);
    EXPECT_GE(wall, 3) << "row " << row;
    EXPECT_LE(wall, 6) << "row " << row;
  }
}

// Beige paper, grain and dust as a scanner gives them.
const std::vector<std::string> kScanned = {"-attenuate", "0.6",      "+noise",
                                           "Gaussian",   "-quality", "75"};
const std::string kDust =
    R"(<circle cx="100" cy="100" r="0.8"/><circle cx="300" cy="180" r="0.8"/>)"
    R"(<circle cx="20" cy="380" r="0.8"/>)";

INSTANTIATE_TEST_SUITE_P(
    Fixtures, MkpicPages,
    ::testing::Values(
        Page{"thin_lines.svg", svg(rooms_svg({.gap = 3})), 0, "7 regions"},
        Page{"grey_antialiased.png",
             rendered(rooms_svg({.width = 1.5, .frame = "#999", .walls = "#aaa"}), 600, "white"), 0,
             "7 regions"},
        Page{"scanned.jpg",
             rendered(rooms_svg({.width = 3, .frame = "#222", .walls = "#333", .extra = kDust}),
                      1000, "#efe4cc", kScanned),
             0, "7 regions"},
        // Painted on a transparent sheet: the house's white paper inside, nothing outside.
        Page{"coloured_lines.png",
             rendered(
                 rooms_svg({.width = 3, .frame = "#d00000", .walls = "#ffc000", .inside = "white"}),
                 800, ""),
             0, "7 regions"},
        // Scans larger than the tracer reads, brought down as they are decoded: rows in
        // order, rows interlaced with transparency, and a JPEG the decoder itself reduces.
        Page{"large_scan.png",
             rendered(rooms_svg({.width = 3, .frame = "#222", .walls = "#333"}), 3200, "#efe4cc"),
             0, "7 regions"},
        Page{"large_interlaced_transparent.png",
             rendered(
                 rooms_svg({.width = 3, .frame = "#d00000", .walls = "#ffc000", .inside = "white"}),
                 3200, "", {"-interlace", "PNG"}),
             0, "7 regions"},
        Page{"large_scanned_photo.jpg",
             rendered(rooms_svg({.width = 3, .frame = "#222", .walls = "#333", .extra = kDust}),
                      3200, "#efe4cc", {"-interlace", "JPEG", "-quality", "80"}),
             0, "7 regions"},
        Page{"photo_like_noise.pgm",
             pgm(300,
                 [](int x, int y) {
                   return static_cast<uint8_t>((x * 7919 + y * 104729) * 2654435761u >> 24);
                 }),
             1, "this looks like a photo or a logo, not line art"},
        Page{"logo_like_blob.svg",
             svg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="300">)"
                 R"(<circle cx="150" cy="150" r="110" fill="#2050c0"/>)"
                 R"(<rect x="120" y="60" width="60" height="180" fill="white"/></svg>)"),
             1, "this looks like a photo or a logo, not line art"},
        Page{"bold_stripes.pgm",
             pgm(kCells, [](int x, int) { return static_cast<uint8_t>(x % 6 < 3 ? 0 : 255); }), 1,
             "too detailed"}),
    [](const auto& param_info) { return fs::path(param_info.param.name).stem().string(); });

TEST(MkpicPages, ForceWritesWhatDoesNotLookLikeLineArt) {
  support::TempDir dir;
  svg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"><circle cx="4.5" cy="4.5" r="3"/></svg>)")(
      dir.path, "dot.svg");
  EXPECT_FALSE(make_page(dir.path / "dot.svg").made);
  const mkpic::Page made = make_page(dir.path / "dot.svg", {.force = true});
  EXPECT_TRUE(made.made) << lines_of(made.messages);
  EXPECT_FALSE(made.bytes.empty());
}

// Many problems of one kind make one line; --verbose lists every place after it. --stroke 0
// keeps the lines as traced, so the rooms too small to hit stay.
TEST(MkpicPages, OneLineAKindOfProblemAndVerboseListsThePlaces) {
  support::TempDir dir;
  std::string specks;
  for (int i = 0; i < 12; ++i) {
    // Rooms of 3 x 3 cells along the top of the paper, each too small to hit.
    const std::string x = std::to_string(60 + 24 * i);
    specks += R"(<rect x=")" + x +
              R"(" y="8" width="14" height="14" fill="none" stroke="black" stroke-width="4"/>)";
  }
  const std::string page = rooms_svg({.width = 4, .extra = specks});
  svg(page)(dir.path, "page.svg");
  const mkpic::Page brief = make_page(dir.path / "page.svg", {.stroke = 0});
  ASSERT_TRUE(brief.made) << lines_of(brief.messages);
  ASSERT_EQ(brief.messages.size(), 1u) << lines_of(brief.messages);
  EXPECT_NE(brief.messages[0].find("12 regions have fewer than the 20 cells"), std::string::npos)
      << brief.messages[0];
  const mkpic::Page verbose = make_page(dir.path / "page.svg", {.stroke = 0, .verbose = true});
  EXPECT_EQ(verbose.messages.size(), 14u) << lines_of(verbose.messages);
  EXPECT_NE(lines_of(verbose.messages).find("page: 7 regions a child can colour"),
            std::string::npos);

  // As the tool makes it, each of those rooms is filled in, and the summary says so.
  const mkpic::Page made = make_page(dir.path / "page.svg");
  ASSERT_TRUE(made.made) << lines_of(made.messages);
  EXPECT_EQ(lines_of(made.messages), "");
  EXPECT_NE(made.summary.find("12 pockets too small to colour filled in"), std::string::npos)
      << made.summary;
}

std::string number(double v) {
  return std::to_string(v);
}

// A wheel of radius 150 units in a picture of 400: a tyre of two rims 12 units apart,
// `spokes` spokes from a hub of radius 20, an axle of radius 6, in lines 1 unit wide.
std::string wheel_svg(int spokes) {
  std::string path;
  for (int k = 0; k < spokes; ++k) {
    const double a = 2 * M_PI * k / spokes;
    path += "M" + number(200 + 20 * std::cos(a)) + " " + number(200 + 20 * std::sin(a)) + "L" +
            number(200 + 150 * std::cos(a)) + " " + number(200 + 150 * std::sin(a));
  }
  std::string rims;
  for (int r : {150, 138, 20, 6})
    rims += R"(<circle cx="200" cy="200" r=")" + std::to_string(r) + R"("/>)";
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400">)"
         R"(<g stroke="black" stroke-width="1" fill="none">)" +
         rims + R"(<path d=")" + path + R"("/></g></svg>)";
}

// Stained glass: a grid of `panes` x `panes` panes, its corners moved about, in leads
// `lead` units wide on a picture of 600 units.
std::string glass_svg(int panes, double lead) {
  const double pitch = 600.0 / panes;
  const auto corner = [&](int i, int j) {
    const auto shift = [&](int a, int b) {
      return a == 0 || a == panes ? 0.0 : ((a * 37 + b * 91) % 17 - 8) / 8.0 * pitch / 4;
    };
    return number(i * pitch + shift(i, j)) + " " + number(j * pitch + shift(j, i));
  };
  std::string path;
  for (int j = 0; j <= panes; ++j) {
    path += "M" + corner(0, j);
    for (int i = 1; i <= panes; ++i) path += "L" + corner(i, j);
    path += "M" + corner(j, 0);
    for (int i = 1; i <= panes; ++i) path += "L" + corner(j, i);
  }
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="600" height="600">)"
         R"(<path stroke="black" fill="none" stroke-linejoin="round" stroke-width=")" +
         number(lead) + R"(" d=")" + path + R"("/></svg>)";
}

// Lines 1 unit wide every 12 units over a picture of 400: squares of 25 cells, which
// lines as bold as the book's leave no room for.
std::string fine_grid_svg() {
  std::string path;
  for (int at = 20; at <= 380; at += 12) {
    path += "M" + std::to_string(at) + " 20V380M20 " + std::to_string(at) + "H380";
  }
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400">)"
         R"(<path stroke="black" fill="none" d=")" +
         path + R"("/></svg>)";
}

std::vector<int> region_sizes(const mkpic::Cells& cells) {
  return mkpic::background_regions(cells.line).size;
}

struct Detail {
  const char* name;
  Maker make;
  bool made;
  const char* says;  // in the summary when made, in the one message when not
  std::function<void(const mkpic::Page&)> holds;
};

void PrintTo(const Detail& d, std::ostream* os) {
  *os << d.name;
}

class MkpicDetail : public ::testing::TestWithParam<Detail> {};

// Widening keeps lines that ran apart apart, fills in what a child cannot colour, leaves
// bold art alone, and a page that cannot keep its regions at the book's grid says so.
TEST_P(MkpicDetail, ThePageKeepsWhatTheChildColours) {
  const Detail& d = GetParam();
  support::TempDir dir;
  d.make(dir.path, d.name);
  const mkpic::Page made = make_page(dir.path / d.name);
  ASSERT_EQ(made.made, d.made) << lines_of(made.messages) << made.summary;
  if (made.made) {
    EXPECT_NE(made.summary.find(d.says), std::string::npos) << made.summary;
    EXPECT_EQ(lines_of(made.messages), "");
    for (int size : region_sizes(made.cells)) EXPECT_GE(size, 15) << "a pocket is left";
  } else {
    ASSERT_EQ(made.messages.size(), 1u) << lines_of(made.messages);
    EXPECT_NE(made.messages[0].find(d.says), std::string::npos) << made.messages[0];
  }
  if (d.holds) d.holds(made);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, MkpicDetail,
    ::testing::Values(
        // The rooms' frame and middle wall, and in the left rooms two walls 1 unit wide and
        // 4 cells apart: two cells of paper between them at the book's grid.
        Detail{"parallel_lines.svg",
               svg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="396" height="396">)"
                   R"(<g stroke="black" stroke-width="1" fill="none">)"
                   R"(<rect x="40" y="40" width="316" height="316"/>)"
                   R"(<path d="M200 40V356M40 200H356M40 120H200M40 128H200"/></g></svg>)"),
               true, "7 regions",
               [](const mkpic::Page& made) {
                 // Down column 50: the upper wall, paper, the lower wall.
                 std::string column;
                 for (int y = 52; y < 70; ++y) column += made.cells.at(50, y) ? '#' : '.';
                 EXPECT_NE(column.find("#.", column.find('#')), std::string::npos) << column;
                 EXPECT_NE(column.find(".#", column.find("#.")), std::string::npos) << column;
               }},
        Detail{"wheel.png", rendered(wheel_svg(12), 800, "white"), true, "26 regions",
               [](const mkpic::Page& made) {
                 const std::vector<int> sizes = region_sizes(made.cells);
                 EXPECT_GE(std::count_if(sizes.begin(), sizes.end(),
                                         [](int size) { return size >= 100; }),
                           13)
                     << "the wedges between the spokes and the outside";
               }},
        Detail{"stained_glass.png", rendered(glass_svg(11, 7), 600, "white"), true, "121 regions",
               [](const mkpic::Page& made) {
                 EXPECT_EQ(made.summary.find("bolder"), std::string::npos) << made.summary;
                 const long lines = std::count(made.cells.line.begin(), made.cells.line.end(), 1);
                 EXPECT_LT(lines, kCells * kCells * 2 / 5) << "the leads as they are drawn";
               }},
        Detail{"fine_grid.svg", svg(fine_grid_svg()), false,
               "the lines are too close together for the book's grid; try --stroke 2 or a "
               "larger picture",
               nullptr}),
    [](const auto& param_info) { return fs::path(param_info.param.name).stem().string(); });

TEST(MkpicDetail, ForceWritesAPageThatLostItsDetail) {
  support::TempDir dir;
  svg(fine_grid_svg())(dir.path, "grid.svg");
  const mkpic::Page made = make_page(dir.path / "grid.svg", {.force = true});
  EXPECT_TRUE(made.made) << lines_of(made.messages);
  EXPECT_FALSE(made.bytes.empty());
}

// Every region in a colour of its own, the lines black: cell (x, y) at pixel
// (1 + 2x, 1 + 2y).
TEST(MkpicRegions, EachRegionHasAColourOfItsOwn) {
  support::TempDir dir;
  svg(rooms_svg({}))(dir.path, "rooms.svg");
  const mkpic::Page made = make_page(dir.path / "rooms.svg");
  ASSERT_TRUE(made.made) << lines_of(made.messages);
  const tools::IndexedImage image = mkpic::regions_picture(made.cells);
  ASSERT_EQ(image.width, 2 * kCells + 2);
  const std::vector<int> region = mkpic::background_regions(made.cells.line).piece;
  std::map<int, std::set<uint8_t>> colours;
  std::set<uint8_t> used;
  for (int y = 0; y < kCells; ++y) {
    for (int x = 0; x < kCells; ++x) {
      const uint8_t colour =
          image.pixels[static_cast<size_t>((1 + 2 * y) * image.width + 1 + 2 * x)];
      const int r = region[static_cast<size_t>(y * kCells + x)];
      if (r < 0) {
        EXPECT_EQ(image.palette[colour], (formats::Rgb{0, 0, 0}));
        continue;
      }
      colours[r].insert(colour);
      used.insert(colour);
    }
  }
  EXPECT_EQ(colours.size(), 7u);
  for (const auto& [r, set] : colours) EXPECT_EQ(set.size(), 1u) << "region " << r;
  EXPECT_EQ(used.size(), colours.size()) << "no two regions share a colour";
}

// XDG_DATA_HOME, HOME and the rest of the command line for one run.
support::Run run_with_env(const std::vector<std::string>& env, std::vector<std::string> args,
                          const fs::path& dir) {
  std::vector<std::string> all{"-u", "XDG_DATA_HOME"};
  all.insert(all.end(), env.begin(), env.end());
  all.push_back((fs::path(COLOURBOOK_BINARY).parent_path() / "tools/mkpic/mkpic").string());
  all.insert(all.end(), args.begin(), args.end());
  return support::run_program("/usr/bin/env", all, dir);
}

TEST(MkpicSlot, WritesThePageForItsCodeInTheFamilysFolderKeepingTheOldOne) {
  support::TempDir dir;
  svg(rooms_svg({}))(dir.path, "rooms.svg");
  svg(rooms_svg({.extra = R"(<path d="M40 200H200" stroke="black"/>)"}))(dir.path, "more.svg");
  const std::string data = "XDG_DATA_HOME=" + (dir.path / "data").string();
  const fs::path folder = dir.path / "data/colourbook";

  must(run_with_env({data}, {"--slot", "c", "rooms.svg"}, dir.path));
  const Bytes first = read_bytes(folder / "fl12.pic");
  EXPECT_FALSE(fs::exists(folder / "fl12.pic.bak"));
  const support::Run again = run_with_env({data}, {"--slot", "C", "more.svg"}, dir.path);
  must(again);
  EXPECT_NE(again.out.find("fl12.pic.bak"), std::string::npos) << again.out;
  EXPECT_EQ(read_bytes(folder / "fl12.pic.bak"), first);
  EXPECT_NE(read_bytes(folder / "fl12.pic"), first);

  // The book offers it under picture code C: the middle wall at cell (99, 46), a room at
  // (59, 46), each cell 2 x 2 pixels inside the frame.
  const support::Run shown =
      support::run_book("type n\ntype C\ntype y\n", {"--drawings", folder.string()});
  ASSERT_FALSE(shown.screen.empty()) << shown.err;
  EXPECT_EQ(shown.screen.at(1 + 2 * 99, 1 + 2 * 46), 3);
  EXPECT_EQ(shown.screen.at(1 + 2 * 59, 1 + 2 * 46), 0);

  // Without XDG_DATA_HOME (or with a relative one) the folder is under HOME, made 0700; a
  // HOME that does not exist is not made.
  const support::Run nowhere =
      run_with_env({"XDG_DATA_HOME=data", "HOME=" + (dir.path / "home").string()},
                   {"--slot", "9", "rooms.svg"}, dir.path);
  EXPECT_EQ(nowhere.exit_code, 1);
  EXPECT_NE(nowhere.err.find("does not exist"), std::string::npos) << nowhere.err;
  EXPECT_FALSE(fs::exists(dir.path / "home"));
  fs::create_directory(dir.path / "home");
  must(run_with_env({"XDG_DATA_HOME=data", "HOME=" + (dir.path / "home").string()},
                    {"--slot", "9", "rooms.svg"}, dir.path));
  EXPECT_TRUE(fs::exists(dir.path / "home/.local/share/colourbook/fl9.pic"));
  for (const char* made : {"home/.local", "home/.local/share", "home/.local/share/colourbook"})
    EXPECT_EQ(fs::status(dir.path / made).permissions(), fs::perms::owner_all) << made;
}

TEST(MkpicSlot, RefusesABadCodeAndAFolderItCannotMake) {
  support::TempDir dir;
  svg(rooms_svg({}))(dir.path, "rooms.svg");
  write_bytes(dir.path / "file", {'x'});
  const std::string blocked = "XDG_DATA_HOME=" + (dir.path / "file").string();
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"--slot", "V", "rooms.svg"},
                                             {"--slot", "10", "rooms.svg"},
                                             {"--slot", "1", "rooms.svg", "fl1.pic"}}) {
    EXPECT_EQ(run_with_env({blocked}, args, dir.path).exit_code, 64) << args[1];
  }
  const support::Run made = run_with_env({blocked}, {"--slot", "1", "rooms.svg"}, dir.path);
  EXPECT_EQ(made.exit_code, 1);
  EXPECT_NE(made.err.find("cannot make the folder"), std::string::npos) << made.err;
  EXPECT_EQ(read_bytes(dir.path / "file"), (Bytes{'x'}));
}

// Hebrew letters in UTF-8 as code page 862 has them; the rest as it is.
std::string cp862(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<uint8_t>(utf8[i]);
    if (byte == 0xD7 && i + 1 < utf8.size()) {
      out.push_back(static_cast<char>(0x80 + static_cast<uint8_t>(utf8[++i]) - 0x90));
    } else {
      out.push_back(utf8[i]);
    }
  }
  return out;
}

// The page's own title reaches the choice screen in place of the built-in one, in the
// order it is drawn; the coloured picture of the old lines is moved aside.
TEST(MkpicSlot, TitlesThePageOnTheChoiceScreenAndMovesTheOldColouringAside) {
  support::TempDir dir;
  svg(rooms_svg({}))(dir.path, "rooms.svg");
  const std::string data = "XDG_DATA_HOME=" + (dir.path / "data").string();
  const fs::path folder = dir.path / "data/colourbook";
  fs::create_directories(folder);
  write_bytes(folder / "fl12.col", {'o', 'l', 'd'});
  write_text(folder / "titles.conf", "# ours\n1 = חתולים\nC = ישן\n");

  const support::Run titled = run_with_env(
      {data}, {"--slot", "C", "--title", "תרנגולת", "--regions", "look.png", "rooms.svg"},
      dir.path);
  must(titled);
  EXPECT_NE(titled.out.find("fl12.col.bak"), std::string::npos) << titled.out;
  EXPECT_FALSE(fs::exists(folder / "fl12.col"));
  EXPECT_EQ(read_bytes(folder / "fl12.col.bak"), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(support::read_png(dir.path / "look.png").width, 2 * kCells + 2);
  must(run_with_env({data}, {"--slot", "c", "--title", "מכונית 2", "rooms.svg"}, dir.path));
  EXPECT_EQ(support::read_text(folder / "titles.conf"), "# ours\n1 = חתולים\nC = מכונית 2\n");

  // Picture 12 is line 12's right-hand entry (y = 21 x 13 on the VGA); its left-hand one
  // stays built in. Right to left on screen: "C-", then the title with its number last.
  write_text(folder / "titles.conf",
             support::read_text(folder / "titles.conf") + "V = לא\nD = café\n");
  const support::Run shown = support::run_book("type n\n", {"--folder", folder.string()});
  const std::string line = cp862("            ןקזה-R") + "        " + cp862("2 תינוכמ") + "-C";
  EXPECT_NE(
      std::find(shown.trace.begin(), shown.trace.end(), support::trace_line(10, 273, 2, 15, line)),
      shown.trace.end())
      << shown.err;
  EXPECT_NE(shown.err.find("titles.conf line 4"), std::string::npos) << shown.err;
  EXPECT_NE(shown.err.find("titles.conf line 5"), std::string::npos) << shown.err;
  EXPECT_EQ(std::count(shown.err.begin(), shown.err.end(), '\n'), 2) << shown.err;
  // "Continue" finds no coloured picture of the new lines, and says so.
  const support::Run continued =
      support::run_book("type n\ntype C\nkey Enter\n", {"--folder", folder.string()});
  EXPECT_NE(std::find(continued.trace.begin(), continued.trace.end(),
                      support::trace_line(10, 100, 1, 15, cp862(" אצמנ אל ץבוק "))),
            continued.trace.end());
  // Picture 1 has no drawing in the folder, so its title there is not used.
  EXPECT_NE(
      std::find(shown.trace.begin(), shown.trace.end(),
                support::trace_line(10, 42, 2, 15, cp862("גניקיו טבשמ םחול-G         םילותחה-1"))),
      shown.trace.end());
}

TEST(MkpicSlot, RefusesATitleTheChoiceScreenCannotShow) {
  support::TempDir dir;
  svg(rooms_svg({}))(dir.path, "rooms.svg");
  const std::string data = "XDG_DATA_HOME=" + (dir.path / "data").string();
  for (const auto& [title, says] : std::vector<std::pair<std::string, std::string>>{
           {"קפה café", "the book's code page has no 'é'"},
           {"תרנגולת מאוד גדולה", "holds 15"},
           {"תרנגולת", "--title goes with --slot"}}) {
    std::vector<std::string> args{"--title", title, "rooms.svg"};
    if (says != "--title goes with --slot")
      args.insert(args.begin(), {"--slot", "C"});
    else
      args.push_back("fl1.pic");
    const support::Run refused = run_with_env({data}, args, dir.path);
    EXPECT_EQ(refused.exit_code, 64) << title;
    EXPECT_NE(refused.err.find(says), std::string::npos) << refused.err;
  }
  EXPECT_FALSE(fs::exists(dir.path / "data/colourbook/fl12.pic"));
  EXPECT_FALSE(fs::exists(dir.path / "fl1.pic"));

  // A titles.conf that cannot be read is found before anything is written.
  fs::create_directories(dir.path / "data/colourbook/titles.conf");
  const support::Run blocked =
      run_with_env({data}, {"--slot", "C", "--title", "תרנגולת", "rooms.svg"}, dir.path);
  EXPECT_EQ(blocked.exit_code, 1);
  EXPECT_NE(blocked.err.find("titles.conf"), std::string::npos) << blocked.err;
  EXPECT_FALSE(fs::exists(dir.path / "data/colourbook/fl12.pic"));
}

struct Hostile {
  const char* what;
  std::function<std::string(const fs::path& dir)> make;  // gives the name to read
  const char* says;
};

void PrintTo(const Hostile& h, std::ostream* os) {
  *os << h.what;
}

// A chunk of a PNG file, its CRC right so that libpng reads on.
void add_chunk(Bytes& file, const std::string& type, const Bytes& data) {
  for (int shift = 24; shift >= 0; shift -= 8)
    file.push_back(static_cast<uint8_t>(data.size() >> shift));
  const size_t start = file.size();
  file.insert(file.end(), type.begin(), type.end());
  file.insert(file.end(), data.begin(), data.end());
  uint32_t crc = 0xFFFFFFFF;
  for (size_t i = start; i < file.size(); ++i) {
    crc ^= file[i];
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (crc & 1 ? 0xEDB88320 : 0);
  }
  crc ^= 0xFFFFFFFF;
  for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<uint8_t>(crc >> shift));
}

// A PNG declaring `width` x `height` RGBA pixels with next to no data for them.
Bytes png_declaring(uint32_t width, uint32_t height) {
  Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<uint8_t>(v >> shift));
  header.insert(header.end(), {8, 6, 0, 0, 0});
  add_chunk(file, "IHDR", header);
  add_chunk(file, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  add_chunk(file, "IEND", {});
  return file;
}

class MkpicHostile : public ::testing::TestWithParam<Hostile> {};

// Each refused at once with one line, nothing allocated for what the file only claims.
TEST_P(MkpicHostile, IsRefusedWithOneLineAndNoDrawing) {
  const Hostile& h = GetParam();
  support::TempDir dir;
  const mkpic::Page made = make_page(dir.path / h.make(dir.path));
  EXPECT_FALSE(made.made);
  ASSERT_EQ(made.messages.size(), 1u) << lines_of(made.messages);
  EXPECT_NE(made.messages[0].find(h.says), std::string::npos) << made.messages[0];
  EXPECT_EQ(made.messages[0].find('\n'), std::string::npos) << made.messages[0];
}

INSTANTIATE_TEST_SUITE_P(
    Files, MkpicHostile,
    ::testing::Values(
        Hostile{"endless_zeros", [](const fs::path&) { return std::string("/dev/zero"); },
                "not a picture it can read"},
        Hostile{"empty",
                [](const fs::path& dir) {
                  write_bytes(dir / "empty.png", {});
                  return std::string("empty.png");
                },
                "empty file"},
        Hostile{"larger_than_any_picture",
                [](const fs::path& dir) {
                  write_bytes(dir / "huge.png", png_declaring(4000, 4000));
                  fs::resize_file(dir / "huge.png", (uint64_t{128} << 20) + 1);
                  return std::string("huge.png");
                },
                "larger than any picture"},
        Hostile{"declares_more_than_it_holds",
                [](const fs::path& dir) {
                  write_bytes(dir / "claims.png", png_declaring(8192, 8192));
                  return std::string("claims.png");
                },
                "declares 8192 x 8192 pixels"},
        Hostile{"declares_more_than_it_takes",
                [](const fs::path& dir) {
                  write_bytes(dir / "wide.png", png_declaring(100000, 100000));
                  fs::resize_file(dir / "wide.png", 100 << 20);
                  return std::string("wide.png");
                },
                "more than the 64 million it takes"},
        Hostile{"cut_short",
                [](const fs::path& dir) {
                  svg(rooms_svg({.width = 3}))(dir, "page.svg");
                  must(support::run_program("/usr/bin/rsvg-convert",
                                            {"--output", "page.png", "page.svg"}, dir));
                  Bytes file = read_bytes(dir / "page.png");
                  file.resize(file.size() / 2);
                  write_bytes(dir / "cut.png", file);
                  return std::string("cut.png");
                },
                "damaged"},
        Hostile{"broken_svg",
                [](const fs::path& dir) {
                  write_text(dir / "broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
                  return std::string("broken.svg");
                },
                "not a picture it can read"}),
    [](const auto& param_info) { return std::string(param_info.param.what); });

}  // namespace
