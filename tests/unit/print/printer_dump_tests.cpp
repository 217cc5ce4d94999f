/*
 * Tests the byte stream that GRAPHPRT sends for a picture on the screen. A case draws into a test
 * book, prints, reads the printer's file back and cuts it into the set-up, the band headers and
 * the column bytes. A band covers eight screen rows with one byte for each column, and printing
 * starts at pixel (1, 1), so row 0 and column 0 stay off the paper. The printer's file is appended
 * to: after two prints it holds both dumps.
 */
#include "print/printer_dump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/test_book.h"

namespace {

using platform::Adapter;
using Bytes = std::vector<uint8_t>;

const Bytes kSetUp = {0x1B, 0x7E, 0x35, 0x31, 0x1B, 0x41, 0x08, 0x1B, 0x32, 0x0D};

Bytes read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of one dump, cut into its parts.
struct Dump {
  Bytes set_up;
  std::vector<Bytes> headers, columns;
  bool whole = true;  // every band ends with LF and nothing follows the last
};

// A band is 5 header bytes, one byte per column and LF: 404 bytes at width 398, so a dump of 50
// bands has 10 + 50 * 404 = 20210. The caller gives the width; it is not read from the header.
// Input shorter than the set-up leaves `at` past the end and so is not whole.
Dump cut(const Bytes& bytes, int width) {
  Dump d;
  const size_t band = 5 + static_cast<size_t>(width) + 1;
  d.set_up.assign(bytes.begin(), bytes.begin() + std::min<size_t>(10, bytes.size()));
  size_t at = 10;
  while (at + band <= bytes.size()) {
    d.headers.emplace_back(bytes.begin() + at, bytes.begin() + at + 5);
    d.columns.emplace_back(bytes.begin() + at + 5, bytes.begin() + at + band - 1);
    d.whole = d.whole && bytes[at + band - 1] == 0x0A;
    at += band;
  }
  d.whole = d.whole && at == bytes.size();
  return d;
}

// A book whose screen holds the picture frame in colour 3 around an empty picture area.
struct Framed {
  explicit Framed(Adapter adapter) : tb(adapter) {
    auto& gr = tb.book.gr;
    gr.SETCOLOR(3);
    gr.RECTANGLE(0, 0, tb.book.st.layout.BORDER + 1, tb.book.st.layout.BORDER + 1);
  }
  Bytes print() {
    // The width takes in the right frame line at BORDER + 1 and one blank column after it. The
    // height rounds up to whole bands, which brings in the bottom line as well.
    print::GRAPHPRT(tb.book, static_cast<int16_t>(tb.book.st.layout.BORDER + 2),
                    tb.book.st.layout.BORDER);
    return read_file(tb.printer_file());
  }
  support::TestBook tb;
};

TEST(PrinterDump, EmptyFramedPictureGivesTheBandsOfItsLayout) {
  struct Case {
    Adapter adapter;
    int width;
    size_t bytes, bands;
    Bytes header;
    int bottom_band, bottom_byte, corner_byte;
  };
  // The VGA's bottom line at y = 397 is the fifth row of the band that starts at 393, hence 0x08;
  // the right line fills rows 393 to 397 there, hence 0xF8. The CGA's line at 199 is the seventh
  // row from 193, hence 0x02 and 0xFE.
  const Case cases[] = {
      {Adapter::vga, 398, 20210, 50, {0x1B, 0x2A, 0x04, 0x8E, 0x01}, 393, 0x08, 0xF8},
      // The last band reaches row 200, one below the screen, which reads as background.
      {Adapter::cga, 200, 5160, 25, {0x1B, 0x2A, 0x04, 0xC8, 0x00}, 193, 0x02, 0xFE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    Framed f(c.adapter);
    const auto screen_before = f.tb.screen();
    const Bytes bytes = f.print();
    EXPECT_EQ(f.tb.screen().pixels, screen_before.pixels) << "printing changes nothing";
    ASSERT_EQ(bytes.size(), c.bytes);
    const Dump d = cut(bytes, c.width);
    EXPECT_EQ(d.set_up, kSetUp);
    ASSERT_EQ(d.headers.size(), c.bands);
    EXPECT_TRUE(d.whole);
    for (const Bytes& header : d.headers) EXPECT_EQ(header, c.header);

    const int frame = c.width - 1;  // the right frame line's column
    Bytes first(static_cast<size_t>(c.width), 0x00);
    // Byte i belongs to screen column i + 1, so the line at x = frame is byte frame - 1 and the
    // last byte is blank.
    first[frame - 1] = 0xFF;
    EXPECT_EQ(d.columns.front(), first);
    Bytes bottom(static_cast<size_t>(c.width), static_cast<uint8_t>(c.bottom_byte));
    bottom[frame - 1] = static_cast<uint8_t>(c.corner_byte);
    bottom[frame] = 0x00;
    EXPECT_EQ(d.columns[static_cast<size_t>(c.bottom_band - 1) / 8], bottom);
  }
}

TEST(PrinterDump, ColumnByteHasTheTopPixelInItsHighestBit) {
  struct Column {
    std::vector<int> lit_rows;  // 1..8: the band's rows, top first
    uint8_t byte;
  };
  const std::vector<Column> columns = {
      {{}, 0x00},
      {{1, 2, 3, 4, 5, 6, 7, 8}, 0xFF},
      {{1}, 0x80},
      {{8}, 0x01},
      // Values the printer must not take for control codes.
      {{5, 7}, 0x0A},
      {{5, 6, 8}, 0x0D},
      {{4, 5, 7}, 0x1A},
      {{4, 5, 7, 8}, 0x1B},
      {{1, 2, 3, 4, 5, 6, 7, 8}, 0xFF},  // in colours 1 to 8, below
  };
  support::TestBook tb(Adapter::vga);
  for (size_t x = 1; x <= columns.size(); ++x) {
    // The last column has another colour in each row, to show that a pixel sets its bit whatever
    // its colour, as long as it is not background.
    const bool many_colours = x == columns.size();
    for (const int row : columns[x - 1].lit_rows) {
      tb.book.gr.PUTPIXEL(static_cast<int>(x), row, many_colours ? row : 9);
    }
  }
  print::GRAPHPRT(tb.book, static_cast<int16_t>(columns.size()), 8);
  const Dump d = cut(read_file(tb.printer_file()), static_cast<int>(columns.size()));
  ASSERT_EQ(d.columns.size(), 1u);
  ASSERT_TRUE(d.whole);
  for (size_t x = 1; x <= columns.size(); ++x) {
    EXPECT_EQ(d.columns[0][x - 1], columns[x - 1].byte) << "column " << x;
  }
}

TEST(PrinterDump, WidthAndHeightAtTheirLimits) {
  struct Case {
    int16_t width, height;
    int columns;
    size_t bands;
  };
  const Case cases[] = {
      {640, 9, 640, 2},  // the widest screen: column 640 lies beyond it
      {1, 1, 1, 1},
      // Wider than the column buffer: the bands are cut to 640 columns, header included.
      {700, 1, 640, 1},
      {398, 0, 0, 0},  // no band: only the set-up
      {398, -3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    support::TestBook tb(Adapter::vga);
    tb.book.gr.PUTPIXEL(639, 9, 5);
    print::GRAPHPRT(tb.book, c.width, c.height);
    const Bytes bytes = read_file(tb.printer_file());
    // With no columns expected the cut finds no band, and whole then means that exactly the 10
    // set-up bytes came.
    const Dump d = cut(bytes, c.columns);
    EXPECT_EQ(d.set_up, kSetUp);
    EXPECT_TRUE(d.whole);
    ASSERT_EQ(d.headers.size(), c.bands);
    if (c.bands == 0) continue;
    EXPECT_EQ(d.headers[0][3], c.columns % 256);
    EXPECT_EQ(d.headers[0][4], c.columns / 256);
    // Nine rows need a second band. Row 9 is its top row, so the pixel is the highest bit, and x =
    // 639 is byte 638.
    if (c.bands == 2) {
      EXPECT_EQ(d.columns[1][638], 0x80) << "the pixel at (639, 9)";
      EXPECT_EQ(d.columns[1][639], 0x00);
    }
  }
}

TEST(PrinterDump, EveryDumpSendsTheWholeSequenceAgain) {
  Framed f(Adapter::cga);
  const Bytes once = f.print();
  const Bytes twice = f.print();
  ASSERT_EQ(twice.size(), 2 * once.size());
  EXPECT_TRUE(std::equal(once.begin(), once.end(), twice.begin() + static_cast<long>(once.size())));
}

TEST(PrinterDump, FailedPrinterLosesTheDumpAndTheNextOneTriesAgain) {
  Framed f(Adapter::cga);
  // A directory where the printer's file should be: the dump cannot be written.
  std::filesystem::create_directory(f.tb.printer_file());
  const auto screen_before = f.tb.screen();
  print::GRAPHPRT(f.tb.book, 200, 198);
  EXPECT_FALSE(f.tb.book.lst.failed()) << "the failure ends with the dump";
  EXPECT_EQ(f.tb.screen().pixels, screen_before.pixels);

  std::filesystem::remove(f.tb.printer_file());
  // The size of one dump: nothing of the lost one was kept for later.
  EXPECT_EQ(f.print().size(), 5160u);
}

}  // namespace
