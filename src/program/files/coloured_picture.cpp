#include "files/coloured_picture.h"

#include <algorithm>
#include <span>

#include "files/file_error.h"
#include "formats/picture_files.h"
#include "platform/record_file.h"

namespace files {
namespace {

constexpr size_t kBlock = formats::kColouredBlock;
constexpr int kLongestRun = formats::kColouredLongestRun;
// Coloured pictures live in the current directory only, never in the drawings' fallback.
constexpr platform::Lookup kCurrentDirectory = platform::Lookup::here_only;

// The pairs of one block in VAREA[1 .. 7920], written out whenever the block fills up.
class BlockWriter {
 public:
  BlockWriter(state::Book& b, platform::RecordFile& file) : b_(b), file_(file) {
    b_.st.NMBBYTE = 1;
  }

  void append(uint8_t colour, uint8_t count) {
    state::State& st = b_.st;
    st.VAREA[st.NMBBYTE] = colour;
    st.VAREA[st.NMBBYTE + 1] = count;
    st.NMBBYTE = static_cast<int16_t>(st.NMBBYTE + 2);
    if (st.NMBBYTE > static_cast<int16_t>(kBlock)) {
      write_block();
      st.NMBBYTE = 1;
    }
  }

  // The last block is always written, zero-filled after its pairs, even when it is empty.
  void finish() {
    state::State& st = b_.st;
    std::fill(st.VAREA.begin() + st.NMBBYTE, st.VAREA.begin() + kBlock + 1, uint8_t{0});
    write_block();
    if (const uint16_t code = file_.close(); code != platform::io::kOk) fail(code);
  }

 private:
  void write_block() {
    size_t done = 0;
    const std::span<const uint8_t> block(b_.st.VAREA.data() + 1, kBlock);
    uint16_t code = file_.block_write(block, 1, done);
    if (code == platform::io::kOk && done != 1) code = platform::io::kDiskFull;
    if (code != platform::io::kOk) fail(code);
  }

  // The earlier saved picture is still in place: the new one is dropped with the file.
  [[noreturn]] void fail(uint16_t code) {
    b_.st.ERR1 = code;
    b_.gr.CLEARDEVICE();
    files::ERROR(b_, static_cast<int16_t>(code));
    state::exit_with(2);
  }

  state::Book& b_;
  platform::RecordFile& file_;
};

// The pixels of the picture area in row order as pairs of a colour and a run of up to 255.
template <typename PixelAt>
void encode_area(state::Book& b, BlockWriter& writer, PixelAt pixel_at) {
  state::State& st = b.st;
  uint8_t run_colour = pixel_at(1, 1);
  uint8_t pixel = run_colour;
  int count = 0;
  for (int y = 1; y <= st.layout.BORDER; ++y) {
    for (int x = 1; x <= st.layout.BORDER; ++x) {
      pixel = pixel_at(x, y);
      if (pixel == run_colour && count < kLongestRun) {
        ++count;
      } else {
        writer.append(run_colour, static_cast<uint8_t>(count));
        count = 1;
        run_colour = pixel;
      }
    }
  }
  writer.append(run_colour, static_cast<uint8_t>(count));
  st.DEFCOLOR = run_colour;
  st.CURCOLOR = pixel;
}

// Draws one run at the reader's position and moves it on; pieces stay within columns
// 1 .. BORDER. A colour above the display's highest (a damaged file, or one saved on the
// other display) keeps only the bits the display has, as everywhere on the device.
void draw_run(state::Book& b, int colour, int count, int& x, int& y) {
  const int border = b.st.layout.BORDER;
  const bool paint = colour != 0;
  b.gr.SETCOLOR(colour);
  while (x + count > border) {
    if (paint) b.gr.LINE(x, y, border, y);
    count = x + count - border - 1;
    ++y;
    x = 1;
  }
  if (paint && count > 0) b.gr.LINE(x, y, x + count - 1, y);
  x += count;
}

// The most blocks that can still change the screen: one pixel a pair down to its last row,
// and the writer's closing block. Pairs of count 0 move nothing, so without this bound an
// endless file of them would be read for ever.
size_t most_blocks(const state::Book& b) {
  const size_t pixels =
      static_cast<size_t>(b.gr.GETMAXY() + 1) * static_cast<size_t>(b.st.layout.BORDER);
  return (pixels + kBlock / 2 - 1) / (kBlock / 2) + 1;
}

// Reads block after block into VAREA and draws its pairs until a block comes short. Stops
// early once the position has passed the screen's last row, where nothing more can show.
void draw_blocks(state::Book& b, platform::RecordFile& file) {
  state::State& st = b.st;
  const std::span<uint8_t> block(st.VAREA.data() + 1, kBlock);
  const int below_screen = b.gr.GETMAXY() + 1;
  size_t blocks_left = most_blocks(b);
  size_t done = 0;
  if (const uint16_t code = file.block_read(block, 1, done); code != platform::io::kOk) {
    state::exit_with(code);
  }
  st.NMBBYTE = static_cast<int16_t>(kBlock);
  st.ERR = false;
  b.gr.SETLINESTYLE(0, 0, 1);
  int x = 1;
  int y = 1;
  while (done == 1 && y < below_screen && blocks_left-- > 0) {
    for (size_t k = 0; k < kBlock; k += 2) {
      draw_run(b, block[k], block[k + 1], x, y);
    }
    if (const uint16_t code = file.block_read(block, 1, done); code != platform::io::kOk) {
      state::exit_with(code);
    }
  }
}

}  // namespace

void WRITECOLPIC(state::Book& b) {
  state::State& st = b.st;
  auto& gr = b.gr;
  st.FLNAMECOL = "fl" + st.FLNM + ".col";
  platform::RecordFile file(b.files, st.FLNAMECOL, kBlock, kCurrentDirectory);
  if (file.rewrite() != platform::io::kOk) {
    // The book ends here: the child is told, as on a full disk, and the screen stays up.
    gr.CLEARDEVICE();
    gr.SETCOLOR(st.CL);
    gr.OUTTEXTXY(10, 10, texts::kCannotSave);
    state::exit_with(1);
  }
  BlockWriter writer(b, file);
  const std::span<const uint8_t> screen = gr.pixels();
  const int width = gr.width();
  if (st.layout.BORDER < width && st.layout.BORDER < gr.height()) {
    // The picture area lies inside the screen: its pixels are read straight from there.
    encode_area(b, writer,
                [&](int x, int y) { return screen[static_cast<size_t>(y * width + x)]; });
  } else {
    encode_area(b, writer, [&](int x, int y) { return static_cast<uint8_t>(gr.GETPIXEL(x, y)); });
  }
  writer.finish();
}

void VESPRINTURE(state::Book& b) {
  state::State& st = b.st;
  platform::RecordFile file(b.files, st.FLNAMECOL, kBlock, kCurrentDirectory);
  st.ERR1 = file.reset();
  if (st.ERR1 != platform::io::kOk) {
    files::ERROR(b, static_cast<int16_t>(st.ERR1));
    return;
  }
  draw_blocks(b, file);
  if (const uint16_t code = file.close(); code != platform::io::kOk) state::exit_with(code);
  b.gr.SETCOLOR(st.COLORF);
  b.gr.RECTANGLE(0, 0, st.layout.BORDER + 1, st.layout.BORDER + 1);
}

}  // namespace files
