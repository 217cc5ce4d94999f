#include "files/line_drawing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/run_book.h"
#include "support/test_book.h"

namespace {

using platform::Adapter;

// A drawing file: byte 0, then the run bytes, filled up with colour 0 to whole records.
std::vector<uint8_t> drawing(const std::vector<uint8_t>& runs, uint8_t first = 0,
                             size_t records = 0) {
  const size_t used = runs.size() + 1;
  const size_t size = records ? records * 128 : (used + 127) / 128 * 128;
  std::vector<uint8_t> bytes(size, 0x3F);
  bytes[0] = first;
  for (size_t i = 0; i < runs.size() && i + 1 < size; ++i) bytes[i + 1] = runs[i];
  return bytes;
}

class LineDrawing : public ::testing::Test {
 protected:
  // Draws `bytes` as fl1.pic on a cleared screen of the adapter and returns the book.
  support::TestBook& draw(const std::vector<uint8_t>& bytes, Adapter adapter = Adapter::vga) {
    book_ = std::make_unique<support::TestBook>(adapter);
    state::State& st = book_->book.st;
    const bool vga = adapter == Adapter::vga;
    st.GD = vga ? platform::kVgaDriver : platform::kCgaDriver;
    st.layout = state::layout_for(st.GD);
    const auto path = dir_.path / "fl1.pic";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    st.FLNAMEPIC = path.string();
    files::PICTURE(book_->book);
    return *book_;
  }

  std::vector<uint8_t> screen() const {
    const auto pixels = book_->pc.graphics.pixels();
    return {pixels.begin(), pixels.end()};
  }

  support::TempDir dir_;
  std::unique_ptr<support::TestBook> book_;
};

// 192 cells of colour 0 bring X to 385 on the VGA.
const std::vector<uint8_t> kTo385 = {0x3F, 0x3F, 0x3F};

TEST_F(LineDrawing, ByteZeroAndTheIncompleteLastRecordNeverShow) {
  draw(drawing({0x7F, 0xC5, 0x41}, 0x00));
  const auto plain = screen();
  draw(drawing({0x7F, 0xC5, 0x41}, 0xFF));
  EXPECT_EQ(plain, screen());

  // 129 bytes: offsets 1 to 127 are runs, offset 128 would be a long run of colour 3.
  auto bytes = drawing({0x7F}, 0, 1);
  bytes.push_back(0xFF);
  EXPECT_EQ(draw(bytes).book.st.NMBBYTE, 128);
  const auto with_extra = screen();
  draw(drawing({0x7F}, 0, 1));
  EXPECT_EQ(with_extra, screen());
}

struct WrapCase {
  uint8_t run;
  // Pixels expected lit in colour 1 and left at 0, after the run and one cell of colour 1.
  std::vector<std::pair<int, int>> lit, dark;
  int16_t x_after;
};

TEST_F(LineDrawing, RunsWrapAtTheRightEdgeOnPixelPairs) {
  const std::vector<WrapCase> cases = {
      // 16 pixels from 385: 385..396 on rows 1-2, then 1..4 on rows 3-4; the next cell at 5.
      {0x47, {{385, 1}, {396, 2}, {1, 3}, {4, 4}, {5, 3}, {6, 4}}, {{7, 3}, {396, 3}}, 7},
      // 12 pixels end exactly at 396: the next run starts at 1 two rows lower.
      {0x45, {{385, 1}, {396, 2}, {1, 3}, {2, 4}}, {{3, 3}, {384, 1}}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.run);
    auto runs = kTo385;
    runs.push_back(c.run);
    runs.push_back(0x40);
    auto& book = draw(drawing(runs));
    const auto& gr = book.pc.graphics;
    for (auto [x, y] : c.lit) EXPECT_EQ(gr.GETPIXEL(x, y), 1) << x << "," << y;
    for (auto [x, y] : c.dark) EXPECT_EQ(gr.GETPIXEL(x, y), 0) << x << "," << y;
  }
}

TEST_F(LineDrawing, TheSameBytesDrawCellsOnTheVgaAndPixelsOnTheCga) {
  std::vector<uint8_t> runs;
  uint32_t seed = 7;
  for (int i = 0; i < 1500; ++i) {
    seed = seed * 1103515245u + 12345u;
    runs.push_back(static_cast<uint8_t>(seed >> 16));
  }
  const auto bytes = drawing(runs);
  draw(bytes, Adapter::cga);
  const auto cga = screen();
  auto& vga = draw(bytes, Adapter::vga);
  int compared = 0;
  for (int y = 1; y <= 198; ++y) {
    for (int x = 1; x <= 198; ++x) {
      const int cell = cga[static_cast<size_t>(y * 320 + x)];
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          ASSERT_EQ(vga.pc.graphics.GETPIXEL(2 * x - 1 + dx, 2 * y - 1 + dy), cell)
              << "cell " << x << "," << y;
        }
      }
      ++compared;
    }
  }
  EXPECT_EQ(compared, 198 * 198);
}

TEST_F(LineDrawing, FrameTakesTheRightmostColourOfTheMiddleRowOrKeepsTheOldOne) {
  // Screen row 239 lies in cell row 119: 119 * 198 = 368 * 64 + 10 cells of colour 0 first.
  std::vector<uint8_t> runs(368, 0x3F);
  runs.push_back(0x09);
  runs.insert(runs.end(), {0x49, 0x3F, 0x89});  // colour 1, then colour 2 further right
  auto& book = draw(drawing(runs));
  EXPECT_EQ(book.book.st.COLORF, 2);
  EXPECT_EQ(book.pc.graphics.GETPIXEL(0, 0), 2);
  EXPECT_EQ(book.pc.graphics.GETPIXEL(397, 397), 2);

  // Nothing on the middle row: the colour from before stays, and it is never 0.
  auto& empty = draw(drawing({0x7F}));
  EXPECT_NE(empty.book.st.COLORF, 0);
  EXPECT_EQ(empty.pc.graphics.GETPIXEL(397, 0), empty.book.st.COLORF);
}

TEST_F(LineDrawing, DamagedFilesStayInsideTheBufferAndTheScreen) {
  // Far more records than the buffer holds: the first 93 are decoded.
  auto& big = draw(std::vector<uint8_t>(200 * 128, 0xFF));
  EXPECT_EQ(big.book.st.NMBREC, 93);
  // Shorter than one record: nothing decoded, the frame still drawn.
  auto& small = draw({0x00, 0xFF, 0xFF});
  EXPECT_EQ(small.book.st.NMBBYTE, 0);
  EXPECT_EQ(small.pc.graphics.GETPIXEL(1, 1), 0);
  EXPECT_NE(small.pc.graphics.GETPIXEL(0, 0), 0);
  // Empty.
  auto& none = draw({}, Adapter::cga);
  EXPECT_FALSE(none.book.st.ERR);
}

TEST_F(LineDrawing, MissingFileIsReportedAndDrawsNothing) {
  support::TestBook book(Adapter::vga);
  state::State& st = book.book.st;
  st.GD = platform::kVgaDriver;
  st.layout = state::kVgaLayout;
  st.CL = 15;
  st.COLORF = 5;
  st.FLNAMEPIC = (dir_.path / "fl9.pic").string();
  files::PICTURE(book.book);
  EXPECT_TRUE(st.ERR);
  EXPECT_EQ(st.ERR1, 2);
  EXPECT_EQ(st.COLORF, 5);
  EXPECT_EQ(book.pc.graphics.GETPIXEL(0, 0), 0);  // no frame
}

}  // namespace
