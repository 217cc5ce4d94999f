// The picture files: saving a coloured picture and loading it again (F10, then continuing
// the picture), each alone and together, and decoding a dense line drawing.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "colouring/region_fill.h"
#include "dense_drawing.h"
#include "files/coloured_picture.h"
#include "files/line_drawing.h"
#include "headless/headless_host.h"
#include "platform/pc.h"
#include "state/book.h"

namespace {

namespace fs = std::filesystem;

using bench::dense_drawing;
using bench::kCells;
using bench::kPitch;

// A VGA book in its own current directory, with the dense drawing and every square
// coloured in one of the patterns: a picture with many short runs.
struct Scene {
  Scene() : dir(make_dir()), host(host::Script{}), pc(platform::Adapter::vga, host), b(pc) {
    state::State& st = b.st;
    b.gr.DETECTGRAPH(st.GD, st.GM);
    b.gr.INITGRAPH(st.GD, st.GM, "");
    st.CL = 15;
    st.layout = state::kVgaLayout;
    // The drawing and the coloured picture go by bare file names from here on, so the process must
    // move into the scene's directory before the first of them is written or read.
    fs::current_path(dir);
    const auto bytes = dense_drawing();
    // The temporary stream closes at the end of this statement, so the whole drawing is on disk
    // before PICTURE reads it.
    std::ofstream("fl1.pic", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    st.FLNM = std::to_string(1);
    st.FLNAMEPIC = "fl1.pic";
    st.FLNAMECOL = "fl1.col";
    files::PICTURE(b);
    const int squares = (kCells - 1) / kPitch;
    // Square k lies in column k % squares and row k / squares; its middle is found in cells and
    // doubled, as a cell is two VGA pixels wide and high.
    for (int k = 0; k < squares * squares; ++k) {
      st.CURX = static_cast<int16_t>(2 * ((k % squares) * kPitch + kPitch / 2));
      st.CURY = static_cast<int16_t>(2 * ((k / squares) * kPitch + kPitch / 2));
      // Colours run through 4 to 15 and patterns through 1 to 11. As 12 and 11 share no factor, a
      // pair comes back only after 132 squares: k = 13 gives colour 5 with pattern 3.
      st.SELCOLOR = static_cast<uint8_t>(4 + k % 12);
      st.SELPATTERN = static_cast<uint8_t>(1 + k % 11);
      colouring::replay_fill(b);
    }
    // Kept as the reference that the save-and-load bench compares its result with.
    coloured.assign(b.gr.pixels().begin(), b.gr.pixels().end());
  }
  // Steps back out before deleting, so the process is not left in a directory that no longer
  // exists.
  ~Scene() {
    fs::current_path(home);
    fs::remove_all(dir);
  }

  static std::string make_dir() {
    // mkdtemp overwrites the six X's in place, so the string returned is the real path.
    std::string pattern = (fs::temp_directory_path() / "colourbook-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
  }

  // Members are initialised in this order: home is taken before the constructor body changes
  // directory, and host, pc and b each need the one before.
  fs::path home = fs::current_path();
  std::string dir;
  host::HeadlessHost host;
  platform::Pc pc;
  state::Book b;
  std::vector<uint8_t> coloured;
};

void BM_SaveColouredPicture(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) files::WRITECOLPIC(scene.b);
  state.counters["bytes"] = static_cast<double>(fs::file_size("fl1.col"));
}
BENCHMARK(BM_SaveColouredPicture)->Unit(benchmark::kMicrosecond);

void BM_LoadColouredPicture(benchmark::State& state) {
  Scene scene;
  // One save outside the timing gives the loop its file to load.
  files::WRITECOLPIC(scene.b);
  for (auto _ : state) {
    // Clearing is timed too; without it the pixels of the previous round would still be on the
    // screen.
    scene.b.gr.CLEARDEVICE();
    files::VESPRINTURE(scene.b);
    benchmark::DoNotOptimize(scene.b.gr.pixels().data());
  }
}
BENCHMARK(BM_LoadColouredPicture)->Unit(benchmark::kMicrosecond);

void BM_SaveAndLoadColouredPicture(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    files::WRITECOLPIC(scene.b);
    scene.b.gr.CLEARDEVICE();
    files::VESPRINTURE(scene.b);
    benchmark::DoNotOptimize(scene.b.gr.pixels().data());
  }
  // The picture area must come back as it was saved.
  const auto now = scene.b.gr.pixels();
  // Checks what the last round left, outside the timing, and only pixels 1 to 396 each way; (1, 1)
  // is at index 641.
  for (int y = 1; y <= 396; ++y) {
    for (int x = 1; x <= 396; ++x) {
      const auto at = static_cast<size_t>(y * 640 + x);
      if (now[at] != scene.coloured[at]) {
        state.SkipWithError("the loaded picture differs");
        return;
      }
    }
  }
}
BENCHMARK(BM_SaveAndLoadColouredPicture)->Unit(benchmark::kMicrosecond);

void BM_DecodeDenseDrawing(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.b.gr.CLEARDEVICE();
    files::PICTURE(scene.b);
    benchmark::DoNotOptimize(scene.b.gr.pixels().data());
  }
  state.counters["runs"] = scene.b.st.NMBBYTE - 1;
}
BENCHMARK(BM_DecodeDenseDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
