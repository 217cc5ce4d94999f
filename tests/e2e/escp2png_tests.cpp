/*
 * Checks how printer streams become PNG sheets, both by running the tool as a separate program and
 * by calling escp::print_stream in this process. The picture tests let the book print a coloured
 * drawing to LPT1.PRN, convert that file and compare the sheet with the book's own screen. The
 * stream tests build short byte sequences and look at single pixels or at the tool's exit code and
 * messages. The two kinds share one geometry, 360 pixels an inch with the first dot 90 pixels in
 * from the left and top edges.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "escp/escp_printer.h"
#include "support/run_book.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using support::read_bytes;
using support::read_text;
using support::write_bytes;
using support::write_square_drawing;
using Bytes = std::vector<uint8_t>;

// The tool is found relative to the book's binary, so both have to come from the same build tree.
const fs::path kTool = fs::path(COLOURBOOK_BINARY).parent_path() / "tools/escp2png/escp2png";

// Pixels of the sheets at 360 dpi: the head's first column and first line stand 1/4 inch
// from the sheet's edges.
constexpr int kDpi = 360;
constexpr int kMargin = 90;

// Runs the tool at the printer's resolution with `args` in `dir`.
support::Run run_tool(const std::vector<std::string>& args, const fs::path& dir) {
  // The fixed options come first and a test's own follow, so a test that passes --dpi or --paper
  // gives it a second time. Naming the paper keeps the sheet size independent of the system's
  // setting.
  std::vector<std::string> all{"--dpi", std::to_string(kDpi), "--paper", "letter"};
  all.insert(all.end(), args.begin(), args.end());
  return support::run_program(kTool, all, dir);
}

std::vector<fs::path> pngs_in(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    // Looks at the folder's direct entries only, in no set order; callers use just the count.
    if (entry.path().extension() == ".png") found.push_back(entry.path());
  }
  return found;
}

struct Layout {
  const char* display;
  int width, rows;  // printed columns, and rows down to the last band's end
  // Click targets in screen pixels: the x of the colour cells and of the pattern cells, the height
  // of one cell, and a point used as both x and y.
  int swatch_x, pattern_x, pitch, in_square;
};
// Rows are whole bands of 8: 400 is 50 bands and 200 is 25. The stream lengths checked below
// follow from it, 10 + 50 * 404 = 20210 bytes for vga and 10 + 25 * 206 = 5160 for cga.
const Layout kLayouts[] = {{"vga", 398, 400, 456, 536, 25, 100},
                           {"cga", 200, 200, 228, 268, 15, 50}};

// A coloured picture with patterns, dots and colours of every kind, printed once.
struct Printout {
  support::TempDir dir;
  support::Screen screen;
};

// Fills `p` instead of returning a Printout because ASSERT_EQ can only stand in a function that
// returns void. The print is left in the folder as LPT1.PRN, and the screen is kept as the
// reference for it.
void print_picture(const Layout& l, Printout& p) {
  write_square_drawing(p.dir.path);
  std::string script = "type y\ntype 1\ntype y\n";
  const auto click = [&](int x, int y) {
    script += "mouse move " + std::to_string(x) + " " + std::to_string(y) +
              "\nmouse down left\nmouse up left\n";
  };
  // Cell n, counted from 1, begins at (n - 1) * pitch, and the 2 steps inside it. On vga colour 2
  // is clicked at y = 27, within 25 to 49.
  click(l.swatch_x, l.pitch + 2);       // colour 2
  click(l.pattern_x, 7 * l.pitch + 2);  // pattern 8
  click(l.in_square, l.in_square);
  click(l.pattern_x, 10 * l.pitch + 2);  // pattern 11
  click(3, 3);
  script += "mouse move 10 150\nmouse down right\nmouse move 14 150\nmouse up right\nkey F9\n";
  const support::Run run = support::run_book(script, {"--display", l.display}, p.dir.path);
  // Code 3 is the normal end here: the script is used up after F9.
  ASSERT_EQ(run.exit_code, 3) << run.err;
  p.screen = run.screen;
}

// Where the dot of printed column c and row r (both from 1) stands on the sheet: 80 dots an
// inch across, 72 down.
int dot_left(int c) {
  // Multiplying before dividing keeps the 4.5 pixels of a column: columns 1, 2 and 3 start at 90,
  // 94 and 99, so dots are 4 and 5 pixels wide by turns.
  return kMargin + (c - 1) * kDpi / 80;
}
int dot_column(int px) {
  // Inverse of dot_left, taken at the pixel's centre, hence the doubled terms. Pixel 94 gives 9 *
  // 80 / 720 + 1 = 2, while its left edge would give 320 / 360 + 1 = 1, the wrong column.
  return (2 * px + 1 - 2 * kMargin) * 80 / (2 * kDpi) + 1;
}
int dot_top(int r) {
  // Rows come out even at 5 pixels each.
  return kMargin + (r - 1) * kDpi / 72;
}
int dot_row(int py) {
  // Division rounds towards zero, so pixels just above the margin also give row 1; callers have to
  // test against kMargin themselves.
  return (py - kMargin) * 72 / kDpi + 1;
}

// Compares in both directions: the middle of each dot against the screen, then each inked pixel
// back to a lit dot. The first finds missing ink, the second finds dots that are too large or
// misplaced.
TEST(Escp2png, PrintoutHoldsEveryDotOfThePictureArea) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.display);
    Printout p;
    print_picture(l, p);
    const support::Run tool = run_tool({"LPT1.PRN"}, p.dir.path);
    ASSERT_EQ(tool.exit_code, 0) << tool.err;
    EXPECT_EQ(tool.out, "LPT1.png\n");
    const support::Screen sheet = support::read_png(p.dir.path / "LPT1.png");
    // Letter is 8.5 by 11 inches, written as 85 / 10 to stay in whole numbers: 3060 by 3960
    // pixels.
    EXPECT_EQ(sheet.width, 85 * kDpi / 10);
    EXPECT_EQ(sheet.height, 11 * kDpi);
    ASSERT_EQ(sheet.palette.size(), 2u);
    EXPECT_EQ(sheet.palette[0], (std::array<uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(sheet.palette[1], (std::array<uint8_t, 3>{0, 0, 0}));

    const auto lit = [&](int c, int r) {
      // Printed column and row 1 are matched with screen pixel 1, so pixel 0 has no dot. The
      // bounds come before at() because the last band may reach past the screen's end, where
      // nothing is lit.
      return r <= p.screen.height - 1 && c <= p.screen.width - 1 && p.screen.at(c, r) != 0;
    };
    int dots = 0;
    for (int r = 1; r <= l.rows; ++r) {
      for (int c = 1; c <= l.width; ++c) {
        // The middle lies clear of the rounding at a dot's edges: column 1 spans 90 to 93 and is
        // read at 92.
        const int middle_x = (dot_left(c) + dot_left(c + 1)) / 2;
        const int middle_y = (dot_top(r) + dot_top(r + 1)) / 2;
        ASSERT_EQ(sheet.at(middle_x, middle_y), lit(c, r) ? 1 : 0) << "dot " << c << ", " << r;
        dots += lit(c, r);
      }
    }
    // Without a minimum, a blank screen and a blank sheet would agree and pass.
    EXPECT_GT(dots, 1000);
    // And no ink anywhere else.
    for (int y = 0; y < sheet.height; ++y) {
      for (int x = 0; x < sheet.width; ++x) {
        if (sheet.at(x, y) == 0) continue;
        const int c = dot_column(x), r = dot_row(y);
        // The margin tests are needed beside the column and row tests, since a pixel just outside
        // the margin still maps to column or row 1.
        ASSERT_TRUE(x >= kMargin && y >= kMargin && c <= l.width && r <= l.rows && lit(c, r))
            << "ink at (" << x << ", " << y << ")";
      }
    }
  }
}

TEST(Escp2png, StreamCutShortShowsTheBandsBeforeTheCut) {
  Printout p;
  print_picture(kLayouts[1], p);
  const Bytes whole = read_bytes(p.dir.path / "LPT1.PRN");
  // 10 bytes of set-up and 25 bands of 206; the cut below relies on these sizes.
  ASSERT_EQ(whole.size(), 5160u);
  // 14 whole bands of 206 bytes after the 10 of the set-up, then part of the 15th.
  write_bytes(p.dir.path / "cut.prn", Bytes(whole.begin(), whole.begin() + 10 + 14 * 206 + 100));
  ASSERT_EQ(run_tool({"LPT1.PRN"}, p.dir.path).exit_code, 0);
  const support::Run r = run_tool({"cut.prn"}, p.dir.path);
  // A cut stream still counts as success, with the warning on standard error.
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.err.find("ends inside"), std::string::npos) << r.err;
  const support::Screen full = support::read_png(p.dir.path / "LPT1.png");
  const support::Screen cut = support::read_png(p.dir.path / "cut.png");
  // First pixel line of the 15th band: 90 + 112 * 5 = 650. Its 100 bytes are in the file, yet the
  // sheet must be blank from there on.
  const int cut_row = dot_top(14 * 8 + 1);
  for (int y = 0; y < full.height; ++y) {
    for (int x = 0; x < full.width; ++x) {
      ASSERT_EQ(cut.at(x, y), y < cut_row ? full.at(x, y) : 0) << x << ", " << y;
    }
  }
}

TEST(Escp2png, FilesThatAreNoPrinterStreamAreRefused) {
  support::TempDir dir;
  write_square_drawing(dir.path);
  const Bytes drawing = read_bytes(dir.path / "fl1.pic");
  const std::string text = "Dear printer,\r\nplease print this.\r\n\f";
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // The letter has CR, LF and FF but no ESC, so control codes alone do not make a printer stream.
  const Case cases[] = {
      {"empty", {}},
      {"letter", Bytes(text.begin(), text.end())},
      {"drawing", drawing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(dir.path / c.name, c.bytes);
    const support::Run r = run_tool({c.name}, dir.path);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("not a printer stream"), std::string::npos) << r.err;
    // A refusal must leave no PNG behind; as the folder is shared by the cases, this covers the
    // earlier ones too.
    EXPECT_TRUE(pngs_in(dir.path).empty());
  }
  EXPECT_EQ(run_tool({"missing.prn"}, dir.path).exit_code, 1);
  // Bad command lines, here too many names and a resolution out of range, give 64, while
  // unreadable or unsuitable input gives 1.
  EXPECT_EQ(run_tool({"a", "b", "c"}, dir.path).exit_code, 64);
  EXPECT_EQ(run_tool({"--dpi", "5", "a"}, dir.path).exit_code, 64);
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// ESC "*" m with `columns` columns of `column` (1 byte, or 3 for the 24-dot modes).
Bytes bit_image(uint8_t mode, int columns, const Bytes& column) {
  // The count is in columns, not bytes, low byte first: 72 columns of a 24-dot mode are announced
  // as 72, 0 and followed by 216 bytes.
  Bytes b = {0x1B, '*', mode, static_cast<uint8_t>(columns % 256),
             static_cast<uint8_t>(columns / 256)};
  for (int i = 0; i < columns; ++i) b = b + column;
  return b;
}

// One pixel to look at on a finished sheet, in sheet pixels that include the margin.
struct Probe {
  int sheet;  // from 1
  int x, y;
  bool ink;
};

struct StreamCase {
  const char* what;
  Bytes stream;
  size_t sheets;
  std::vector<Probe> probes;
};

// A row of 72 top dots in mode m is 72 / density inches long.
StreamCase density(const char* what, Bytes prefix, uint8_t command_mode, int length,
                   Bytes column = {0x80}) {
  // Probes the row's first pixel, its last and the one after. Mode 0 puts 60 dots in an inch, so
  // 72 dots take 72 * 360 / 60 = 432 pixels: ink at offset 431, none at 432.
  const Bytes image = bit_image(command_mode, 72, column);
  return {what,
          prefix + image,
          1,
          {{1, kMargin, kMargin, true},
           {1, kMargin + length - 1, kMargin, true},
           {1, kMargin + length, kMargin, false}}};
}

TEST(Escp2png, CommandsPlaceTheirDotsAsThePrinterWould) {
  const Bytes full = {0xFF};
  // ESC A 8 sets a spacing of 8/72 inch and ESC 2 puts it into force. That is 40 pixels, the
  // height of 8 pins, so two bands end at 80.
  const Bytes band_spacing = {0x1B, 'A', 8, 0x1B, '2'};
  const int pin = kDpi / 72;
  // The top pin is a byte's highest bit, so 0x0A inks pins 4 and 6 counted from 0. In the raster
  // case 0xF8 repeats the next byte 257 - 248 = 9 times, giving 72 dots of 2 pixels, or 144. ESC 3
  // and ESC J count in 1/216 inch: 24 make 40 pixels, and 10 make about 16. Two characters of text
  // move the head 2/10 inch, 72 pixels. A sheet holds 66 lines of 1/6 inch, so 70 line feeds end 4
  // lines down the second sheet.
  const std::vector<StreamCase> cases = {
      density("mode 0", {}, 0, 432),
      density("mode 1", {}, 1, 216),
      density("mode 2", {}, 2, 216),
      density("mode 3", {}, 3, 108),
      density("mode 4", {}, 4, 324),
      density("mode 5", {}, 5, 360),
      density("mode 6", {}, 6, 288),
      density("mode 39, 24 dots", {}, 39, 144, {0x80, 0, 0}),
      {"ESC . raster, runs packed, 180 dots an inch",
       Bytes{0x1B, '.', 1, 20, 20, 1, 72, 0, 0xF8, 0xFF},
       1,
       {{1, kMargin + 143, kMargin + 1, true},
        {1, kMargin + 144, kMargin, false},
        {1, kMargin, kMargin + 2, false}}},
      {"images of no width are stepped over, the head left where it was",
       Bytes{0x1B, '.', 1, 20,   20,  3, 0, 0, 0x1B, '.', 0, 20, 20,
             3,    0,   0, 0x1B, '*', 4, 0, 0, 0x1B, '^', 0, 0,  0} +
           bit_image(4, 1, full),
       1,
       {{1, kMargin + 1, kMargin + 1, true}, {1, kMargin + 4, kMargin + 1, false}}},
      {"ESC K reassigned to mode 4 by ESC ?",
       Bytes{0x1B, '?', 'K', 4, 0x1B, 'K', 72, 0} + Bytes(72, 0x80),
       1,
       {{1, kMargin + 323, kMargin, true}, {1, kMargin + 324, kMargin, false}}},
      {"control codes among the column bytes are dots",
       bit_image(4, 1, {0x0A}) + bit_image(4, 1, {0x0C}) + bit_image(4, 1, {0x1B}) + text("\r\n") +
           bit_image(4, 1, full),
       1,
       {{1, kMargin + 2, kMargin + 4 * pin + 2, true},
        {1, kMargin + 2, kMargin + 5 * pin + 2, false},
        {1, kMargin + 2, kMargin + 6 * pin + 2, true},
        {1, kMargin + 2, kMargin + 7 * pin + 2, false},
        {1, kMargin + 6, kMargin + 5 * pin + 2, true},
        {1, kMargin + 11, kMargin + 3 * pin + 2, true},
        // LF kept the spacing of 1/6 inch: 12 dot rows down.
        {1, kMargin + 2, kMargin + 8 * pin + 2, false},
        {1, kMargin + 2, kMargin + 12 * pin + 2, true}}},
      {"ESC A 8 with ESC 2 puts bands edge to edge",
       band_spacing + bit_image(4, 1, full) + text("\n") + bit_image(4, 1, full),
       1,
       {{1, kMargin + 2, kMargin + 16 * pin - 1, true},
        {1, kMargin + 2, kMargin + 16 * pin, false}}},
      {"ESC 3 24 likewise",
       Bytes{0x1B, '3', 24} + bit_image(4, 1, full) + text("\n") + bit_image(4, 1, full),
       1,
       {{1, kMargin + 2, kMargin + 8 * pin, true}, {1, kMargin + 2, kMargin + 16 * pin, false}}},
      {"parameters that look like control codes are parameters",
       Bytes{0x1B, '3', 0x0C, 0x1B, 'J', 0x0A} + bit_image(4, 1, full),
       1,
       {{1, kMargin + 2, kMargin + 10 * 360 / 216 + 2, true}}},
      {"ESC ~51 is stepped over",
       Bytes{0x1B, '~', '5', '1', '\r'} + bit_image(4, 1, full),
       1,
       {{1, kMargin + 1, kMargin + 1, true}}},
      {"text moves the head without ink",
       text("AB") + bit_image(4, 1, full),
       1,
       {{1, kMargin + 1, kMargin + 1, false}, {1, kMargin + 72 + 1, kMargin + 1, true}}},
      {"ESC $ places the head",
       Bytes{0x1B, '$', 60, 0} + bit_image(4, 1, full),
       1,
       {{1, kMargin + 1, kMargin + 1, false}, {1, kMargin + kDpi + 1, kMargin + 1, true}}},
      {"FF starts the next sheet",
       bit_image(4, 1, full) + text("\f") + bit_image(4, 1, full) + text("\f\f"),
       2,
       {{2, kMargin + 1, kMargin + 1, true}}},
      {"continuous paper goes on to the next sheet",
       bit_image(4, 1, full) + Bytes(70, '\n') + bit_image(4, 1, full),
       2,
       {{2, kMargin + 1, kMargin + (70 - 66) * kDpi / 6 + 1, true}}},
  };
  // The printer in this process: the sheets as it hands them over, without their PNGs.
  escp::Paper paper;
  paper.dpi = kDpi;
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<support::Screen> sheets;
    const escp::Report report = escp::print_stream(c.stream, paper, [&](const escp::Sheet& sheet) {
      support::Screen& kept = sheets.emplace_back();
      kept.width = sheet.width;
      kept.height = sheet.height;
      // Copies the ink so that it can be probed after print_stream has returned; the palette stays
      // empty as only pixel values are read.
      kept.pixels.assign(sheet.ink.begin(), sheet.ink.end());
    });
    EXPECT_EQ(report.stopped, "");
    // Has to stop the test, because the probes index into the sheets.
    ASSERT_EQ(sheets.size(), c.sheets);
    for (const Probe& probe : c.probes) {
      EXPECT_EQ(sheets.at(static_cast<size_t>(probe.sheet - 1)).at(probe.x, probe.y),
                probe.ink ? 1 : 0)
          << "sheet " << probe.sheet << " (" << probe.x << ", " << probe.y << ")";
    }
  }
}

// The second dot lands at the top of a sheet, since 264 / 66 leaves no remainder. Its file is
// numbered 2 although hundreds of empty sheets lie between: numbers count the sheets written, not
// those fed.
TEST(Escp2png, BlankSheetsAreLeftOut) {
  support::TempDir dir;
  const Bytes dot = bit_image(4, 1, {0xFF});
  // 264 line feeds of 1/6 inch are four whole sheets.
  write_bytes(dir.path / "feeds.prn",
              dot + Bytes(200, '\f') + Bytes(264, '\n') + dot + text("\f\f"));
  const support::Run r = run_tool({"feeds.prn"}, dir.path);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "feeds.png\nfeeds-2.png\n");
  EXPECT_EQ(pngs_in(dir.path).size(), 2u);
  EXPECT_EQ(support::read_png(dir.path / "feeds-2.png").at(kMargin + 1, kMargin + 1), 1);
}

TEST(Escp2png, DashWritesTheOneSheetToStandardOutputAndNothingElse) {
  support::TempDir dir;
  const Bytes one = bit_image(4, 3, {0xFF});
  write_bytes(dir.path / "one.prn", one);
  write_bytes(dir.path / "two.prn", one + text("\f") + one);
  ASSERT_EQ(run_tool({"one.prn", "file.png"}, dir.path).exit_code, 0);
  const support::Run r = run_tool({"one.prn", "-"}, dir.path);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Bytes(r.out.begin(), r.out.end()), read_bytes(dir.path / "file.png"));

  // Leaves out --dpi, so matching the earlier output also ties the default resolution to 360.
  const support::Run piped = support::run_program(kTool, {"--paper", "letter", "-", "-"}, dir.path,
                                                  std::string(one.begin(), one.end()));
  EXPECT_EQ(piped.exit_code, 0) << piped.err;
  EXPECT_EQ(piped.out, r.out);

  const support::Run two = run_tool({"two.prn", "-"}, dir.path);
  // One output stream can hold only one PNG, so two sheets are refused before a byte is written.
  EXPECT_EQ(two.exit_code, 1);
  EXPECT_EQ(two.out, "");
  EXPECT_NE(two.err.find("2 sheets"), std::string::npos) << two.err;
}

// Node gives a child process a socket, not a pipe, for its standard input.
TEST(Escp2png, DashReadsStandardInputThatIsASocket) {
  support::TempDir dir;
  const Bytes one = bit_image(4, 3, {0xFF});
  write_bytes(dir.path / "one.prn", one);
  ASSERT_EQ(run_tool({"one.prn", "file.png"}, dir.path).exit_code, 0);
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  // Built before fork so that the child makes nothing but system calls until execl.
  const std::string sheet = (dir.path / "socket.png").string();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(ends[1], 0);
    // The child has to give up its copy of the parent's end, or its own input would never reach
    // the end.
    close(ends[0]);
    close(ends[1]);
    execl(kTool.c_str(), kTool.c_str(), "--dpi", "360", "--paper", "letter", "-", sheet.c_str(),
          nullptr);
    // Reached only if execl failed; _exit keeps the child from running the test program's exit
    // handlers.
    _exit(127);
  }
  close(ends[1]);
  EXPECT_EQ(write(ends[0], one.data(), one.size()), static_cast<ssize_t>(one.size()));
  // Closing marks the end of input and must come before waitpid, or the tool and the test would
  // wait for each other.
  close(ends[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(read_bytes(sheet), read_bytes(dir.path / "file.png"));
}

TEST(Escp2png, PaperIsA4OrLetterAndDefaultsToTheSystemPaper) {
  support::TempDir dir;
  write_bytes(dir.path / "dot.prn", bit_image(4, 1, {0xFF}));
  struct Case {
    std::vector<std::string> args;
    const char* papersize;  // libpaper's PAPERSIZE, or null
    int width, height;      // pixels at 72 dpi
  };
  // The first two cases set PAPERSIZE to the other paper, so --paper has to win. A4 is 210 by 297
  // mm, at 72 dpi 595.3 by 841.9 pixels, rounded to 595 by 842.
  const Case cases[] = {
      {{"--paper", "a4"}, "letter", 595, 842},
      {{"--paper", "letter"}, "a4", 612, 792},
      {{}, "a4", 595, 842},
      {{}, "letter", 612, 792},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.papersize);
    setenv("PAPERSIZE", c.papersize, 1);
    // Calls run_program directly, because run_tool would always name a paper.
    std::vector<std::string> args = {"--dpi", "72"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"dot.prn", "-"});
    const support::Run r = support::run_program(kTool, args, dir.path);
    // Cleared before the assertion, which may leave the test and would pass the setting on to
    // later ones.
    unsetenv("PAPERSIZE");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    write_bytes(dir.path / "sheet.png", Bytes(r.out.begin(), r.out.end()));
    const support::Screen sheet = support::read_png(dir.path / "sheet.png");
    EXPECT_EQ(sheet.width, c.width);
    EXPECT_EQ(sheet.height, c.height);
  }
  EXPECT_EQ(run_tool({"--paper", "a3", "dot.prn"}, dir.path).exit_code, 64);
}

// Two vga printouts are 800 rows, 800 / 72 = 11.1 inches, just more than a letter sheet. With the
// option, both sheets must equal a printout converted alone.
TEST(Escp2png, SheetPerDumpNeverCutsAPrintoutAcrossSheets) {
  Printout p;
  print_picture(kLayouts[0], p);
  const Bytes dump = read_bytes(p.dir.path / "LPT1.PRN");
  ASSERT_EQ(dump.size(), 20210u);
  write_bytes(p.dir.path / "two.prn", dump + dump);
  ASSERT_EQ(run_tool({"LPT1.PRN", "one.png"}, p.dir.path).exit_code, 0);
  // On continuous paper the second printout runs over the perforation.
  EXPECT_EQ(run_tool({"two.prn", "cut.png"}, p.dir.path).out, "cut.png\ncut-2.png\n");
  const support::Run r = run_tool({"--sheet-per-dump", "two.prn", "own.png"}, p.dir.path);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "own.png\nown-2.png\n");
  const support::Screen one = support::read_png(p.dir.path / "one.png");
  EXPECT_EQ(support::read_png(p.dir.path / "own.png").pixels, one.pixels);
  EXPECT_EQ(support::read_png(p.dir.path / "own-2.png").pixels, one.pixels);
}

// Each run is bounded by the harness's minute; the tool must say no in one line, not crash.
TEST(Escp2png, InputsBeyondWhatItWritesAreRefusedInOneLine) {
  support::TempDir dir;
  Bytes many_sheets;
  // Each sheet gets a dot, since blank sheets are left out and would not count towards the limit.
  for (int i = 0; i < 600; ++i) many_sheets = many_sheets + bit_image(4, 1, {0x80}) + text("\f");
  write_bytes(dir.path / "many.prn", many_sheets);
  struct Case {
    std::string input;
    const char* says;
  };
  const Case cases[] = {
      {"many.prn", "600 sheets, more than 300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const support::Run r = run_tool({c.input, "out.png"}, dir.path);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // Exactly one newline means a single line of message.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(pngs_in(dir.path).empty());
  }
}

}  // namespace
