// F6 with a full log: TRESPIC redraws a dense drawing and replays 1998 fills. Beside it,
// the same fills done by OpenCV's cv::floodFill on a copy of the same picture.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "colouring/action_log.h"
#include "colouring/region_fill.h"
#include "dense_drawing.h"
#include "files/line_drawing.h"
#include "headless/headless_host.h"
#include "platform/pc.h"
#include "state/book.h"

namespace {

namespace fs = std::filesystem;

using bench::dense_drawing;
using bench::kCells;
using bench::kPitch;

constexpr int kFills = 2000;

struct Fill {
  int16_t x, y;
  uint8_t colour;
};

// Fill k goes to the middle of square k (mod the squares), at even VGA pixels, in a colour
// that differs from the one the square had before and never in the lines' colour 3.
std::vector<Fill> fills() {
  static constexpr uint8_t kColours[] = {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  std::vector<Fill> out;
  const int squares = (kCells - 1) / kPitch;
  for (int k = 0; k < kFills; ++k) {
    const int square = k % (squares * squares);
    const int cx = (square % squares) * kPitch + kPitch / 2;
    const int cy = (square / squares) * kPitch + kPitch / 2;
    out.push_back({static_cast<int16_t>(2 * cx), static_cast<int16_t>(2 * cy),
                   kColours[k % std::size(kColours)]});
  }
  return out;
}

// A VGA book with the dense drawing drawn and, when `logged`, the fills made and logged.
struct Scene {
  explicit Scene(bool logged)
      : dir(make_dir()), host(host::Script{}), pc(platform::Adapter::vga, host), b(pc) {
    state::State& st = b.st;
    b.gr.DETECTGRAPH(st.GD, st.GM);
    b.gr.INITGRAPH(st.GD, st.GM, "");
    b.gr.SETTEXTSTYLE(0, 0, 1);
    st.CL = 15;
    st.layout = state::kVgaLayout;
    const auto bytes = dense_drawing();
    st.FLNAMEPIC = dir + "/fl1.pic";
    std::ofstream(st.FLNAMEPIC, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    st.NEWPIC = 'y';
    b.gr.CLEARDEVICE();
    files::PICTURE(b);
    base.assign(b.gr.pixels().begin(), b.gr.pixels().end());
    if (!logged) return;
    for (const Fill& f : fills()) {
      st.CURX = f.x;
      st.CURY = f.y;
      st.SELCOLOR = f.colour;
      st.SELPATTERN = 1;
      st.SWDOT = 0;
      colouring::TSAVEPIC(b);
      colouring::replay_fill(b);
    }
  }
  ~Scene() { fs::remove_all(dir); }

  static std::string make_dir() {
    std::string pattern = (fs::temp_directory_path() / "colourbook-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
  }

  std::string dir;
  host::HeadlessHost host;
  platform::Pc pc;
  state::Book b;
  std::vector<uint8_t> base;
};

void BM_RestoreFullLog(benchmark::State& state) {
  Scene scene(true);
  state::State& st = scene.b.st;
  const int16_t full = st.ISAVE;
  for (auto _ : state) {
    st.ISAVE = full;
    colouring::TRESPIC(scene.b);
    benchmark::DoNotOptimize(scene.b.gr.pixels().data());
  }
  state.counters["replayed"] = (full - 1) / 4 - 2;
}
BENCHMARK(BM_RestoreFullLog)->Unit(benchmark::kMillisecond);

// The same fills as cv::floodFill of the seed's 4-connected same-colour area: on these
// one-colour squares that is exactly the area the region fill paints. The picture is
// copied back first, as the restore draws it again.
void BM_OpenCvSameFills(benchmark::State& state) {
  Scene scene(false);
  const auto& gr = scene.b.gr;
  cv::Mat picture(gr.height(), gr.width(), CV_8UC1);
  const std::vector<Fill> work = fills();
  const auto run_fills = [&] {
    std::copy(scene.base.begin(), scene.base.end(), picture.data);
    for (size_t k = 0; k + 2 < work.size(); ++k) {
      cv::floodFill(picture, cv::Point(work[k].x, work[k].y), cv::Scalar(work[k].colour), nullptr,
                    cv::Scalar(0), cv::Scalar(0), 4);
    }
  };
  // Both ways must give the same picture, or the comparison means nothing.
  Scene replayed(true);
  state::State& st = replayed.b.st;
  colouring::TRESPIC(replayed.b);
  run_fills();
  const auto ours = replayed.b.gr.pixels();
  for (int y = 0; y <= st.layout.BORDER + 1; ++y) {
    for (int x = 0; x <= st.layout.BORDER + 1; ++x) {
      if (picture.at<uint8_t>(y, x) != ours[static_cast<size_t>(y * gr.width() + x)]) {
        state.SkipWithError("OpenCV and the restore paint different pictures");
        return;
      }
    }
  }
  for (auto _ : state) {
    run_fills();
    benchmark::DoNotOptimize(picture.data);
  }
  state.counters["fills"] = static_cast<double>(work.size() - 2);
}
BENCHMARK(BM_OpenCvSameFills)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
