#include "files/line_drawing.h"

#include <algorithm>
#include <span>

#include "files/file_error.h"
#include "formats/picture_files.h"
#include "platform/record_file.h"

namespace files {
namespace {

constexpr size_t kRecord = formats::kDrawingRecord;
// The most whole records the buffer holds; a longer file is decoded up to there.
constexpr int32_t kMaxRecords = formats::kDrawingMostRecords;
static_assert(kMaxRecords == state::kFileBuffer / kRecord);

// Reads the whole drawing into VAREA. False when the file cannot be opened (reported);
// a failure after that ends the program with its I/O code.
bool read_drawing(state::Book& b) {
  state::State& st = b.st;
  platform::RecordFile file(b.files, st.FLNAMEPIC, kRecord);
  if (file.reset() != platform::io::kOk) {
    st.ERR1 = platform::io::kFileNotFound;
    files::ERROR(b, platform::io::kFileNotFound);
    return false;
  }
  int32_t records = 0;
  if (const uint16_t code = file.file_size(records); code != platform::io::kOk) {
    state::exit_with(code);
  }
  size_t done = 0;
  const std::span<uint8_t> buffer(st.VAREA.data() + 1, state::kFileBuffer);
  const auto wanted = static_cast<size_t>(std::min(records, kMaxRecords));
  if (const uint16_t code = file.block_read(buffer, wanted, done); code != platform::io::kOk) {
    state::exit_with(code);
  }
  st.NMBREC = static_cast<int16_t>(done);
  st.NMBBYTE = static_cast<int16_t>(done * kRecord);
  if (const uint16_t code = file.close(); code != platform::io::kOk) state::exit_with(code);
  return true;
}

// One piece of a run on the current row. The VGA draws cells of 2 x 2 pixels and leaves
// colour 0 to the cleared area; the CGA draws every run.
void draw_piece(state::Book& b, int colour, int x1, int x2) {
  const int y = b.st.Y;
  if (b.st.layout.drawing_cell == 2) {
    if (colour != 0) b.gr.RECTANGLE(x1, y, x2, y + 1);
  } else {
    b.gr.LINE(x1, y, x2, y);
  }
}

void decode(state::Book& b) {
  state::State& st = b.st;
  st.X = 1;
  st.Y = 1;
  b.gr.SETLINESTYLE(0, 0, 1);
  st.S = std::min<int16_t>(formats::kDrawingLongestRun, st.layout.BORDER);
  const int cell = st.layout.drawing_cell;
  for (int i = 2; i <= st.NMBBYTE; ++i) {
    const int run = st.VAREA[i];
    const int colour = run / st.S;
    const int length = (run % st.S + 1) * cell;
    b.gr.SETCOLOR(colour);
    if (st.X + length > st.layout.BORDER) {
      draw_piece(b, colour, st.X, st.layout.BORDER);
      st.Y = static_cast<int16_t>(st.Y + cell);
      const int rest = st.X + length - st.layout.BORDER - 1;
      st.X = 1;
      if (rest > 0) draw_piece(b, colour, 1, rest);
      st.X = static_cast<int16_t>(1 + rest);
    } else {
      draw_piece(b, colour, st.X, st.X + length - 1);
      st.X = static_cast<int16_t>(st.X + length);
    }
  }
}

// The frame takes the colour of the rightmost line on the middle row; it is what stops a
// fill's scan at the right edge, so it is never left at 0.
void draw_frame(state::Book& b) {
  state::State& st = b.st;
  auto& gr = b.gr;
  const int middle = gr.GETMAXY() / 2;
  for (st.I = 1; st.I <= gr.GETMAXX(); ++st.I) {
    const int colour = gr.GETPIXEL(st.I, middle);
    if (colour != 0) st.COLORF = static_cast<int16_t>(colour);
  }
  gr.SETCOLOR(st.COLORF);
  gr.RECTANGLE(0, 0, st.layout.BORDER + 1, st.layout.BORDER + 1);
}

}  // namespace

void PICTURE(state::Book& b) {
  if (!read_drawing(b)) return;
  decode(b);
  draw_frame(b);
}

}  // namespace files
