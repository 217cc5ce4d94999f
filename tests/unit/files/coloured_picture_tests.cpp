#include "files/coloured_picture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/test_book.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using platform::Adapter;

constexpr Adapter kAdapters[] = {Adapter::vga, Adapter::cga};
constexpr size_t kBlock = 7920;

using support::read_bytes;
using support::write_bytes;

// A file of whole blocks holding `pairs`, zero-filled, as the writer lays them out.
std::vector<uint8_t> col_file(const std::vector<std::pair<uint8_t, uint8_t>>& pairs) {
  std::vector<uint8_t> bytes;
  for (auto [colour, count] : pairs) {
    bytes.push_back(colour);
    bytes.push_back(count);
  }
  bytes.resize((bytes.size() / kBlock + 1) * kBlock, 0);
  return bytes;
}

// Files the writer made beside fl1.col and did not clean up.
int temporary_files() {
  int found = 0;
  for (const auto& entry : fs::directory_iterator(".")) {
    found += entry.path().filename().string().starts_with("fl1.col.cb-");
  }
  return found;
}

// Each picture works in its own directory, which is the current one while it is open: the
// writer always names its file from FLNM in the current directory.
class ColouredPicture : public ::testing::Test {
 protected:
  ~ColouredPicture() override { fs::current_path(home_); }

  state::Book& open(Adapter adapter) {
    book_.reset();
    book_ = std::make_unique<support::TestBook>(adapter);
    fs::current_path(book_->dir.path);
    state::Book& b = book_->book;
    b.st.FLNM = "1";
    b.st.FLNAMECOL = "fl1.col";
    return b;
  }

  // Paints the picture area in row order: pixel i (from 0) gets colour_of(i).
  template <typename ColourOf>
  void paint(ColourOf colour_of) {
    state::Book& b = book_->book;
    const int border = b.st.layout.BORDER;
    for (int i = 0; i < border * border; ++i)
      b.gr.PUTPIXEL(1 + i % border, 1 + i / border, colour_of(i));
  }

  std::vector<uint8_t> area() const {
    const state::Book& b = book_->book;
    std::vector<uint8_t> pixels;
    for (int y = 1; y <= b.st.layout.BORDER; ++y) {
      for (int x = 1; x <= b.st.layout.BORDER; ++x)
        pixels.push_back(static_cast<uint8_t>(b.gr.GETPIXEL(x, y)));
    }
    return pixels;
  }

  int exit_code_of(void (*procedure)(state::Book&)) {
    try {
      procedure(book_->book);
    } catch (const platform::Exit& exit) {
      return exit.code;
    }
    return -1;
  }

  fs::path home_ = fs::current_path();
  std::unique_ptr<support::TestBook> book_;
};

TEST_F(ColouredPicture, OneColourAreaSavesAsRunsOf255AndTheRest) {
  struct Case {
    Adapter adapter;
    size_t full_runs;
    uint8_t rest;
  };
  for (const Case c : {Case{Adapter::vga, 614, 246}, Case{Adapter::cga, 153, 189}}) {
    SCOPED_TRACE(c.adapter == Adapter::vga ? "vga" : "cga");
    state::Book& b = open(c.adapter);
    paint([](int) { return 3; });
    files::WRITECOLPIC(b);
    std::vector<std::pair<uint8_t, uint8_t>> pairs(c.full_runs, {3, 255});
    pairs.push_back({3, c.rest});
    const auto want = col_file(pairs);
    ASSERT_EQ(want.size(), kBlock);
    EXPECT_TRUE(read_bytes("fl1.col") == want);
  }
}

TEST_F(ColouredPicture, PairsFillWholeBlocksAndTheLastBlockIsAlwaysWritten) {
  struct Case {
    int changes;  // leading pixels that each differ from the one before
    size_t pairs;
    size_t size;
  };
  // After the changing pixels, the rest of the area is one colour in runs of 255.
  const std::vector<Case> cases = {
      {0, 615, kBlock},
      {3357, 3959, kBlock},
      {3358, 3960, 2 * kBlock},  // the first block fills up: one more block of zeros follows
      {3359, 3961, 2 * kBlock},
      {156816, 156816, 40 * kBlock},  // every pixel differs from the one before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pairs);
    state::Book& b = open(Adapter::vga);
    paint([&](int i) { return i < c.changes ? 1 + i % 2 : 3; });
    files::WRITECOLPIC(b);
    const auto bytes = read_bytes("fl1.col");
    ASSERT_EQ(bytes.size(), c.size);
    size_t pixels = 0;
    size_t pairs = 0;
    for (size_t k = 0; k < bytes.size(); k += 2) {
      if (bytes[k + 1] == 0) {
        EXPECT_EQ(bytes[k], 0) << "at byte " << k;
        continue;
      }
      EXPECT_EQ(k, 2 * pairs) << "a pair after the zeros";
      pixels += bytes[k + 1];
      ++pairs;
    }
    EXPECT_EQ(pairs, c.pairs);
    EXPECT_EQ(pixels, 396u * 396u);
  }
}

TEST_F(ColouredPicture, SavedAndLoadedPictureIsPixelExactWithItsFrame) {
  for (const Adapter adapter : kAdapters) {
    SCOPED_TRACE(adapter == Adapter::vga ? "vga" : "cga");
    state::Book& b = open(adapter);
    const int colours = b.gr.GETMAXCOLOR() + 1;
    // Runs of 1 to 600 pixels in changing colours: pairs split at 255, runs across rows,
    // rows ending exactly at BORDER, and the bottom-right pixel in a colour of its own.
    std::vector<uint8_t> want;
    uint32_t seed = 12345;
    const int total = b.st.layout.BORDER * b.st.layout.BORDER;
    while (static_cast<int>(want.size()) < total) {
      seed = seed * 1103515245u + 12345u;
      const int run = 1 + static_cast<int>((seed >> 8) % 600);
      const auto colour = static_cast<uint8_t>((seed >> 20) % static_cast<uint32_t>(colours));
      want.insert(want.end(), static_cast<size_t>(run), colour);
    }
    want.resize(static_cast<size_t>(total));
    want.back() = static_cast<uint8_t>(colours - 1 - want[want.size() - 2] % 2);
    paint([&](int i) { return want[static_cast<size_t>(i)]; });
    files::WRITECOLPIC(b);

    b.gr.CLEARDEVICE();
    b.st.COLORF = 2;
    files::VESPRINTURE(b);
    EXPECT_FALSE(b.st.ERR);
    EXPECT_TRUE(area() == want);
    const int edge = b.st.layout.BORDER + 1;
    for (const auto& [x, y] : {std::pair{0, 0}, {edge, 0}, {0, edge}, {edge, edge}, {edge, 100}}) {
      EXPECT_EQ(b.gr.GETPIXEL(x, y), 2) << x << "," << y;
    }
    EXPECT_EQ(b.gr.GETPIXEL(edge + 1, 100), 0);
  }
}

TEST_F(ColouredPicture, DamagedFilesDrawOnlyInsideThePictureColumnsAndTheScreen) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<std::pair<std::pair<int, int>, int>> pixels;  // (x, y) and its colour
  };
  std::vector<uint8_t> odd = col_file({{1, 10}});
  odd.insert(odd.end(), {2, 200, 2});
  std::vector<uint8_t> huge;
  for (int k = 0; k < 40; ++k) {
    const auto block = col_file(std::vector<std::pair<uint8_t, uint8_t>>(3960 - 1, {1, 255}));
    huge.insert(huge.end(), block.begin(), block.end());
  }
  const std::vector<Case> cases = {
      {"empty", {}, {{{1, 1}, 0}, {{0, 0}, 3}}},
      {"shorter than a block", std::vector<uint8_t>(kBlock - 1, 1), {{{1, 1}, 0}, {{0, 0}, 3}}},
      {"a trailing part after the last block", odd, {{{10, 1}, 1}, {{11, 1}, 0}}},
      {"colour above the highest keeps its low bits",
       col_file({{0xFE, 4}, {0x15, 4}}),
       {{{1, 1}, 14}, {{4, 1}, 14}, {{5, 1}, 5}, {{9, 1}, 0}}},
      {"pairs of count 0 move nothing",
       col_file({{2, 0}, {2, 0}, {1, 3}}),
       {{{1, 1}, 1}, {{3, 1}, 1}, {{4, 1}, 0}}},
      {"runs far past the picture area",
       huge,
       {{{396, 479}, 1}, {{1, 450}, 1}, {{0, 450}, 0}, {{397, 450}, 0}, {{397, 200}, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    state::Book& b = open(Adapter::vga);
    write_bytes("fl1.col", c.bytes);
    b.st.COLORF = 3;
    files::VESPRINTURE(b);
    EXPECT_FALSE(b.st.ERR);
    for (const auto& [at, colour] : c.pixels) {
      EXPECT_EQ(b.gr.GETPIXEL(at.first, at.second), colour) << at.first << "," << at.second;
    }
    // Nothing right of the frame: every piece stays within the picture's columns.
    for (int y = 0; y <= b.gr.GETMAXY(); ++y) {
      for (int x = b.st.layout.BORDER + 2; x <= b.gr.GETMAXX(); ++x)
        ASSERT_EQ(b.gr.GETPIXEL(x, y), 0);
    }
  }
}

TEST_F(ColouredPicture, FileThatCannotBeOpenedIsReportedAndDrawsNothing) {
  struct Case {
    const char* what;
    bool directory;
    uint16_t code;
  };
  for (const Case c :
       {Case{"missing", false, 2}, Case{"a directory, which counts as none", true, 2}}) {
    SCOPED_TRACE(c.what);
    state::Book& b = open(Adapter::vga);
    if (c.directory) fs::create_directory("fl1.col");
    files::VESPRINTURE(b);
    EXPECT_TRUE(b.st.ERR);
    EXPECT_EQ(b.st.ERR1, c.code);
    EXPECT_EQ(b.gr.GETPIXEL(0, 0), 0);  // no frame
  }
}

TEST_F(ColouredPicture, DestinationThatCannotBeReplacedEndsWithCode1AndLeavesTheFileAlone) {
  struct Case {
    const char* what;
    void (*prepare)();
    bool needs_permissions;  // root may write anywhere
  };
  const std::vector<Case> cases = {
      {"a directory named like the file", [] { fs::create_directory("fl1.col"); }, false},
      {"a file that may not be written",
       [] {
         write_bytes("fl1.col", col_file({{1, 1}}));
         fs::permissions("fl1.col", fs::perms::owner_read);
       },
       true},
      {"a directory that may not be written",
       [] { fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_permissions && geteuid() == 0) continue;
    open(Adapter::vga);
    paint([](int i) { return i % 7; });
    c.prepare();
    EXPECT_EQ(exit_code_of(files::WRITECOLPIC), 1);
    // The picture is gone from the screen: the text saying it cannot be saved stands alone.
    EXPECT_EQ(book_->screen().pixels[200 * 640 + 200], 0);
    fs::permissions(".", fs::perms::owner_all);
    if (fs::is_regular_file("fl1.col")) {
      EXPECT_TRUE(read_bytes("fl1.col") == col_file({{1, 1}}));
    }
    EXPECT_EQ(temporary_files(), 0);
  }
}

TEST_F(ColouredPicture, SavingReplacesTheEarlierFileAndKeepsItsMode) {
  state::Book& b = open(Adapter::cga);
  write_bytes("fl1.col", std::vector<uint8_t>(3 * kBlock, 7));
  fs::permissions("fl1.col", fs::perms::owner_read | fs::perms::owner_write);
  paint([](int) { return 2; });
  files::WRITECOLPIC(b);
  std::vector<std::pair<uint8_t, uint8_t>> pairs(153, {2, 255});
  pairs.push_back({2, 189});
  EXPECT_TRUE(read_bytes("fl1.col") == col_file(pairs));
  EXPECT_EQ(fs::status("fl1.col").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(temporary_files(), 0);
  // The pass did not continue the earlier picture: it is kept beside the new one.
  EXPECT_TRUE(read_bytes("fl1.col.bak") == std::vector<uint8_t>(3 * kBlock, 7));
}

TEST_F(ColouredPicture, SavingTheContinuedPictureKeepsNoCopy) {
  state::Book& b = open(Adapter::cga);
  write_bytes("fl1.col", col_file({{1, 1}}));
  b.st.FLNAMECOL = "fl1.col";
  files::VESPRINTURE(b);
  b.files.continuing("fl1.col");
  paint([](int) { return 2; });
  files::WRITECOLPIC(b);
  files::WRITECOLPIC(b);  // its own save is the picture it goes on with
  EXPECT_FALSE(fs::exists("fl1.col.bak"));
}

}  // namespace
