// F9 onto a real print queue: run by with_cupsd.sh beside a private CUPS scheduler whose
// cups-pdf queues write their pages into COLOURBOOK_TEST_PDF_OUT.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/run_book.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using Rgb = std::array<uint8_t, 3>;

// Found from the path of the book's own binary: a binary at build/book gives build/tools.
const fs::path kTools = fs::path(COLOURBOOK_BINARY).parent_path() / "tools";
// Pages are looked at at this resolution: a pixel of the picture is some 2.6 page pixels.
constexpr int kPageDpi = 144;

// An RGB picture as pdftoppm writes it (PPM).
struct Page {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  Rgb at(int x, int y) const {
    // Rows run from the top, three bytes a pixel: on a page 1191 wide, (2, 1) starts at byte 3 *
    // (1191 + 2) = 3579. An x past the width lands in the next row; only an index past the whole
    // buffer throws.
    const size_t i = 3 * (static_cast<size_t>(y) * width + x);
    return {rgb.at(i), rgb.at(i + 1), rgb.at(i + 2)};
  }
  // Dark means a channel average below 128. A grey edge pixel of 200 is neither dark nor paper, so
  // ink_box counts it while a dark test does not.
  bool dark(int x, int y) const {
    const Rgb p = at(x, y);
    return p[0] + p[1] + p[2] < 3 * 128;
  }
  bool paper(int x, int y) const {
    const Rgb p = at(x, y);
    return std::min({p[0], p[1], p[2]}) > 240;
  }
};

// Starts inside out, so that the first pixel taken in by min and max sets all four sides. A box
// that never took one has a negative width and height.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right, bottom inclusive
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

// An unset variable and an empty one both come back as "", which the fixture takes as the sign to
// skip.
std::string out_folder() {
  const char* out = std::getenv("COLOURBOOK_TEST_PDF_OUT");
  return out != nullptr ? out : "";
}

// A snapshot of the output folder: print takes one before its run, and new_pages tells later files
// from it by path.
std::set<fs::path> pdfs() {
  std::set<fs::path> found;
  for (const auto& entry : fs::directory_iterator(out_folder()))
    if (entry.path().extension() == ".pdf") found.insert(entry.path());
  return found;
}

// Collects standard output only. A command that could not be started gives the same empty text as
// one that printed nothing.
std::string command_output(const std::string& command) {
  std::string text;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[256];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, got);
    pclose(pipe);
  }
  return text;
}

// The pages written since `before`, once the scheduler has no job left to do (at most 30 s).
std::vector<fs::path> new_pages(const std::set<fs::path>& before, size_t expected) {
  std::vector<fs::path> fresh;
  for (int tries = 0; tries < 300; ++tries) {
    fresh.clear();
    for (const fs::path& p : pdfs())
      if (!before.count(p)) fresh.push_back(p);
    // Enough files alone do not end the wait, since a PDF can be in the folder while its job is
    // still being written; lpstat must also list no job. With `expected` 0 the job list alone
    // decides. After 300 tries of 100 ms the caller gets whatever has come.
    if (fresh.size() >= expected && command_output("lpstat -o").empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return fresh;
}

// Draws the first page only: -singlefile keeps the page number out of the name, so the picture is
// surely page.ppm in `dir`. The checks are EXPECT because a function that returns a value cannot
// use ASSERT.
Page render(const fs::path& pdf, const fs::path& dir) {
  const fs::path base = dir / "page";
  const std::string command = "pdftoppm -r " + std::to_string(kPageDpi) + " -singlefile '" +
                              pdf.string() + "' '" + base.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(base.string() + ".ppm", std::ios::binary);
  std::string magic;
  int most = 0;
  Page page;
  in >> magic >> page.width >> page.height >> most;
  // One whitespace byte parts the PPM header from the pixels. Taking exactly one matters: skipping
  // more would eat pixel bytes that happen to have the value of a space or newline.
  in.get();
  page.rgb.resize(3 * static_cast<size_t>(page.width) * page.height);
  in.read(reinterpret_cast<char*>(page.rgb.data()), static_cast<std::streamsize>(page.rgb.size()));
  EXPECT_EQ(magic, "P6");
  return page;
}

int pages_in(const fs::path& pdf) {
  const std::string info = command_output("pdfinfo '" + pdf.string() + "'");
  const size_t at = info.find("Pages:");
  // The 6 is the length of "Pages:", and atoi passes over the blanks before the number. Output
  // without that word counts as 0 pages, which fails the callers' check for 1.
  return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

Box ink_box(const Page& page) {
  Box box;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      if (page.paper(x, y)) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
             std::max(box.bottom, y)};
    }
  }
  return box;
}

// VGA, mouse: the inside of the square drawing in red (colour 4, solid); around it stays
// colour 0; the lines and the frame are colour 1.
const std::string kColouredSquare =
    "type y\ntype 1\ntype y\n"
    "mouse move 456 77\nmouse down left\nmouse up left\n"  // colour 4
    "mouse move 536 2\nmouse down left\nmouse up left\n"   // solid
    "mouse move 100 100\nmouse down left\nmouse up left\n"
    "key F9\n";

// `pdf` stays empty when no page came out, so a test has to assert on it before rendering.
struct Printed {
  support::Run run;
  fs::path pdf;
};

Printed print(const support::TempDir& dir, const std::vector<std::string>& printer) {
  support::write_square_drawing(dir.path);
  // Must come before the run: a page written before the snapshot would count as old and never be
  // found.
  const std::set<fs::path> before = pdfs();
  std::vector<std::string> args = {"--display", "vga"};
  args.insert(args.end(), printer.begin(), printer.end());
  Printed p;
  p.run = support::run_book(kColouredSquare, args, dir.path);
  const std::vector<fs::path> pages = new_pages(before, 1);
  EXPECT_EQ(pages.size(), 1u);
  if (!pages.empty()) p.pdf = pages.front();
  return p;
}

class Spooler : public ::testing::Test {
 protected:
  void SetUp() override {
    if (out_folder().empty()) GTEST_SKIP() << "needs the private scheduler of with_cupsd.sh";
  }
};

TEST_F(Spooler, ColourPageShowsThePictureInItsScreenColoursSquareAndCentred) {
  struct Case {
    std::vector<std::string> printer;
    double width, height;  // the queue's default paper, points
  };
  const Case cases[] = {{{"--printer", "lp"}, 595.28, 841.89},
                        {{"--printer", "lp:pdf-letter", "--print-style", "colour"}, 612, 792}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer[1]);
    support::TempDir dir;
    const Printed p = print(dir, c.printer);
    EXPECT_EQ(p.run.exit_code, 3);
    EXPECT_EQ(p.run.err, "");
    ASSERT_FALSE(p.pdf.empty());
    EXPECT_EQ(pages_in(p.pdf), 1);
    const Page page = render(p.pdf, dir.path);
    // Points are 72 to the inch: A4's 595.28 give 595.28 * 144 / 72 = 1190.56 page pixels, and the
    // 2 leaves room for rounding.
    EXPECT_NEAR(page.width, c.width * kPageDpi / 72, 2);
    EXPECT_NEAR(page.height, c.height * kPageDpi / 72, 2);

    // The frame is the outermost ink: a square as wide as the paper within its margins.
    const Box box = ink_box(page);
    // Half an inch, 72 page pixels, on each side: an A4 page 1191 wide leaves a frame of about
    // 1047.
    const int margin = kPageDpi / 2;
    EXPECT_NEAR(box.width(), page.width - 2 * margin, 3);
    EXPECT_NEAR(box.height(), box.width(), 2);
    EXPECT_NEAR(box.top, page.height - 1 - box.bottom, 2);
    EXPECT_NEAR(box.left, page.width - 1 - box.right, 2);

    // Every picture pixel away from an edge between colours has its colour on the page.
    const support::Screen& screen = p.run.screen;
    constexpr int kSide = 398;
    // Page pixels to one picture pixel, taken from the measured frame and not from the paper: 1047
    // / 398 is about 2.63.
    const double scale = static_cast<double>(box.width()) / kSide;
    int looked = 0;
    // Starting at 1 and stopping before the last row and column keeps the 3 x 3 neighbourhood
    // below inside the picture.
    for (int y = 1; y < kSide - 1; y += 3) {
      for (int x = 1; x < kSide - 1; x += 3) {
        const int colour = screen.at(x, y);
        bool uniform = true;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) uniform &= screen.at(x + dx, y + dy) == colour;
        if (!uniform) continue;
        // Colours 0 and 1 are expected as plain white and black whatever the screen palette holds;
        // the others must match their palette entry.
        const Rgb expected = colour == 0   ? Rgb{255, 255, 255}
                             : colour == 1 ? Rgb{0, 0, 0}
                                           : screen.palette.at(colour);
        // The half aims at the middle of the picture pixel, away from blended edges: x = 100 at
        // scale 2.63 lands 264 pixels right of the frame's left side.
        const Rgb got = page.at(box.left + static_cast<int>((x + 0.5) * scale),
                                box.top + static_cast<int>((y + 0.5) * scale));
        for (int i = 0; i < 3; ++i)
          ASSERT_NEAR(got[i], expected[i], 12) << "picture pixel " << x << ", " << y;
        ++looked;
      }
    }
    // Of 132 x 132 = 17424 sampled points more than 10000 must have been compared, or the loop
    // could pass by skipping nearly everything.
    EXPECT_GT(looked, 10000);
    EXPECT_EQ(screen.at(100, 100), 4);  // the red is there to be seen
    // The lines are one screen pixel: the page has them black all round the square.
    for (int y = 60; y < 240; y += 7) {
      EXPECT_TRUE(page.dark(box.left + static_cast<int>(41.5 * scale),
                            box.top + static_cast<int>((y + 0.5) * scale)))
          << "line at 41, " << y;
    }
  }
}

TEST_F(Spooler, DotsPageIsWhatEscp2pngShowsOfTheSameDump) {
  support::TempDir dir;
  const Printed p = print(dir, {"--printer", "lp", "--print-style", "dots"});
  EXPECT_EQ(p.run.exit_code, 3);
  EXPECT_EQ(p.run.err, "");
  ASSERT_FALSE(p.pdf.empty());
  EXPECT_EQ(pages_in(p.pdf), 1);
  const Page page = render(p.pdf, dir.path);

  // The same dump through the file printer and colourbook-escp2png.
  support::TempDir file_dir;
  // A folder of its own keeps this second run's files apart from those of the spooled one.
  support::write_square_drawing(file_dir.path);
  ASSERT_EQ(support::run_book(kColouredSquare, {"--display", "vga"}, file_dir.path).exit_code, 3);
  const support::Run tool = support::run_program(
      kTools / "escp2png/escp2png", {"--paper", "letter", "LPT1.PRN", "sheet.png"}, file_dir.path);
  ASSERT_EQ(tool.exit_code, 0) << tool.err;
  const support::Screen sheet = support::read_png(file_dir.path / "sheet.png");
  // The sheet and the page differ in resolution, so each gets its own ink box and only proportions
  // within the boxes are compared.
  Box sheet_box;
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x)
      if (sheet.at(x, y) == 1)
        sheet_box = {std::min(sheet_box.left, x), std::min(sheet_box.top, y),
                     std::max(sheet_box.right, x), std::max(sheet_box.bottom, y)};
  const Box page_box = ink_box(page);
  // The dots keep their shape: the printout is as much taller than wide on both.
  EXPECT_NEAR(static_cast<double>(page_box.height()) / page_box.width(),
              static_cast<double>(sheet_box.height()) / sheet_box.width(), 0.01);
  // And the ink lies alike, cell by cell of a 50 x 50 grid over it.
  constexpr int kCells = 50;
  double worst = 0;
  for (int cy = 0; cy < kCells; ++cy) {
    for (int cx = 0; cx < kCells; ++cx) {
      // The share of inked pixels in one cell. Each cell ends where the next begins, so no pixel
      // is lost or counted twice: a box 1047 wide has cells 0 to 20, 20 to 41 and so on, ends
      // exclusive.
      const auto share = [&](const Box& b, const auto& inked) {
        const int x0 = b.left + cx * b.width() / kCells,
                  x1 = b.left + (cx + 1) * b.width() / kCells;
        const int y0 = b.top + cy * b.height() / kCells,
                  y1 = b.top + (cy + 1) * b.height() / kCells;
        int ink = 0, all = 0;
        for (int y = y0; y < y1; ++y)
          for (int x = x0; x < x1; ++x) ink += inked(x, y), ++all;
        return all > 0 ? static_cast<double>(ink) / all : 0.0;
      };
      const double on_sheet = share(sheet_box, [&](int x, int y) { return sheet.at(x, y) == 1; });
      const double on_page = share(page_box, [&](int x, int y) { return page.dark(x, y); });
      // The worst of the 2500 cells is kept, not an average, so a single misplaced patch is enough
      // to fail.
      worst = std::max(worst, std::abs(on_sheet - on_page));
    }
  }
  EXPECT_LT(worst, 0.25);
}

TEST_F(Spooler, MissingQueueLosesTheDumpWithOneLineAndTheBookGoesOn) {
  support::TempDir dir;
  support::write_square_drawing(dir.path);
  const std::set<fs::path> before = pdfs();
  // The keys after the printout show that the run carries on: the saved picture can only come from
  // them.
  const support::Run run = support::run_book(kColouredSquare + "key F10\ntype y\n",
                                             {"--printer", "lp:no-such-queue"}, dir.path);
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find("no-such-queue"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(dir.path / "fl1.col")) << "the picture was saved after the lost dump";
  // Asking for 0 pages still waits for the job list to empty, so a late page would be seen here.
  EXPECT_TRUE(new_pages(before, 0).empty());
}

}  // namespace
