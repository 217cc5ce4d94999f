// FLOODFILL beside OpenCV's cv::floodFill (4-connected, exact value) and beside a plain
// memset of the same area, on the kinds of region a colouring picture has.
//
// Every iteration fills the same region again in the other of two colours, so nothing has
// to be put back between iterations: our fill is bounded by the border colour whatever the
// region holds, and OpenCV's region (the pixels equal to the seed's value) is the same set
// of pixels each time. The first fill of each scene is checked to cover exactly the same
// pixels for both.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/host.h"

namespace {

using platform::Graphics;

struct NoScreen : platform::Host {
  bool open_screen(int, int) override { return true; }
  void close_screen() override {}
  platform::Events poll(const platform::Screen&, platform::Wait) override { return {}; }
};

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrame = 3;      // colour of the border around every region
constexpr int kPattern = 8;    // a patterned fill: heavy cross-hatch
constexpr int kPicture = 396;  // side of the VGA picture area

struct Scene {
  const char* name;
  int seed_x, seed_y;
  int border;  // the border colour FLOODFILL is given
  // The rectangle a memset of "the same area" covers.
  int left, top, right, bottom;
  void (*draw)(Graphics&);
  const char* goal;  // what the report holds the figures against
};

void picture_frame(Graphics& gr) {
  gr.SETCOLOR(kFrame);
  gr.RECTANGLE(0, 0, kPicture + 1, kPicture + 1);
}

// Teeth three pixels wide between one-pixel walls, hanging from a three-row spine.
void comb(Graphics& gr) {
  picture_frame(gr);
  for (int x = 4; x <= kPicture; x += 4) gr.LINE(x, 4, x, kPicture);
}

void dots(Graphics& gr) {
  picture_frame(gr);
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> place(1, kPicture);
  for (int dot = 0; dot < 2000; ++dot) gr.PUTPIXEL(place(random), place(random), kFrame);
  gr.PUTPIXEL(200, 200, 0);
}

// Square regions from 100 to 300,000 pixels, to show how the time grows with the region.
template <int kSide>
void square(Graphics& gr) {
  const int left = (kWidth - kSide) / 2, top = (kHeight - kSide) / 2;
  gr.SETCOLOR(kFrame);
  gr.RECTANGLE(left - 1, top - 1, left + kSide, top + kSide);
}
void most_of_the_screen(Graphics& gr) {
  gr.SETCOLOR(kFrame);
  gr.LINE(0, 469, kWidth - 1, 469);
}

const Scene kScenes[] = {
    {"picture_area", 200, 200, kFrame, 1, 1, kPicture, kPicture, picture_frame, "memset"},
    {"whole_screen", 320, 240, 15, 0, 0, kWidth - 1, kHeight - 1, [](Graphics&) {}, "memset"},
    {"comb", 2, 2, kFrame, 1, 1, kPicture, kPicture, comb, ">= 2.5x opencv"},
    {"dots", 200, 200, kFrame, 1, 1, kPicture, kPicture, dots, ">= 12x opencv"},
    {"square_100", 320, 240, kFrame, 315, 235, 324, 244, square<10>, "memset"},
    {"square_1000", 320, 240, kFrame, 304, 224, 335, 255, square<32>, "memset"},
    {"square_10000", 320, 240, kFrame, 270, 190, 369, 289, square<100>, "memset"},
    {"square_100000", 320, 240, kFrame, 162, 82, 477, 397, square<316>, "memset"},
    {"rows_300000", 320, 240, kFrame, 0, 0, kWidth - 1, 468, most_of_the_screen, "memset"},
};

// A VGA device holding the scene.
struct Device {
  explicit Device(const Scene& scene) : gr(platform::Adapter::vga, screen) {
    gr.INITGRAPH(platform::kVgaDriver, 2, "");
    scene.draw(gr);
  }
  NoScreen screen;
  Graphics gr;
};

cv::Mat as_mat(const Graphics& gr) {
  cv::Mat copy(kHeight, kWidth, CV_8UC1);
  std::memcpy(copy.data, gr.pixels().data(), gr.pixels().size());
  return copy;
}

void opencv_fill(cv::Mat& image, const Scene& scene, int colour) {
  cv::floodFill(image, cv::Point(scene.seed_x, scene.seed_y), cv::Scalar(colour), nullptr,
                cv::Scalar(0), cv::Scalar(0), 4);
}

void ours(benchmark::State& state, const Scene& scene, int pattern) {
  Device device(scene);
  int colour = 1;
  for (auto _ : state) {
    device.gr.SETFILLSTYLE(pattern, colour);
    device.gr.FLOODFILL(scene.seed_x, scene.seed_y, scene.border);
    benchmark::DoNotOptimize(device.gr.pixels().data());
    colour = 3 - colour;
  }
}

void opencv(benchmark::State& state, const Scene& scene) {
  Device device(scene);
  cv::Mat image = as_mat(device.gr);
  // The same pixels as ours, or the comparison means nothing.
  device.gr.SETFILLSTYLE(platform::SOLIDFILL, 1);
  device.gr.FLOODFILL(scene.seed_x, scene.seed_y, scene.border);
  opencv_fill(image, scene, 1);
  if (std::memcmp(image.data, device.gr.pixels().data(), device.gr.pixels().size()) != 0) {
    state.SkipWithError("OpenCV's region is not ours");
    return;
  }
  int colour = 2;
  for (auto _ : state) {
    opencv_fill(image, scene, colour);
    benchmark::DoNotOptimize(image.data);
    colour = 3 - colour;
  }
}

void plain_memset(benchmark::State& state, const Scene& scene) {
  std::vector<uint8_t> screen(kWidth * kHeight, 0);
  const auto length = static_cast<size_t>(scene.right - scene.left + 1);
  int colour = 1;
  for (auto _ : state) {
    for (int y = scene.top; y <= scene.bottom; ++y) {
      std::memset(&screen[static_cast<size_t>(y * kWidth + scene.left)], colour, length);
    }
    benchmark::DoNotOptimize(screen.data());
    colour = 3 - colour;
  }
}

// Prints the usual table, then every scene's times beside memset's and OpenCV's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      if (run.run_type == Run::RT_Aggregate) {
        // With repetitions the median stands for the case.
        if (run.aggregate_name == "median") medians_[run.run_name.str()] = seconds;
        continue;
      }
      auto [at, fresh] = best_.emplace(run.benchmark_name(), seconds);
      if (!fresh) at->second = std::min(at->second, seconds);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-14s %9s %9s %9s %9s  %7s %7s %7s   %s\n", "scene", "solid us", "patt. us",
                "opencv us", "memset us", "s/mems", "p/mems", "cv/s", "goal");
    for (const Scene& scene : kScenes) {
      const std::string base = std::string("fill/") + scene.name + "/";
      const double solid = time(base + "ours_solid"), patterned = time(base + "ours_pattern"),
                   peer = time(base + "opencv"), floor = time(base + "memset");
      const bool to_memset = std::strcmp(scene.goal, "memset") == 0;
      std::printf("%-14s %9.1f %9.1f %9.1f %9.2f  %6.2fx %6.2fx %6.1fx   %s\n", scene.name,
                  solid * 1e6, patterned * 1e6, peer * 1e6, floor * 1e6, solid / floor,
                  patterned / floor, peer / solid,
                  to_memset ? "solid <= 1.5x, pattern <= 2x memset" : scene.goal);
    }
  }

 private:
  double time(const std::string& name) const {
    if (const auto found = medians_.find(name); found != medians_.end()) return found->second;
    const auto found = best_.find(name);
    return found == best_.end() ? 0.0 : found->second;
  }
  std::map<std::string, double> medians_;
  std::map<std::string, double> best_;  // best of the repetitions, without aggregates
};

}  // namespace

int main(int argc, char** argv) {
  for (const Scene& scene : kScenes) {
    const std::string base = std::string("fill/") + scene.name + "/";
    benchmark::RegisterBenchmark((base + "ours_solid").c_str(), ours, scene, platform::SOLIDFILL);
    benchmark::RegisterBenchmark((base + "ours_pattern").c_str(), ours, scene, kPattern);
    benchmark::RegisterBenchmark((base + "opencv").c_str(), opencv, scene);
    benchmark::RegisterBenchmark((base + "memset").c_str(), plain_memset, scene);
  }
  // Each case's repetitions are spread among the others', so that a machine that speeds up or
  // slows down in the run does not tilt a case against its peer; flags given come after these
  // and win.
  std::vector<char*> args{argv[0]};
  std::string defaults[] = {"--benchmark_repetitions=10", "--benchmark_min_time=0.05",
                            "--benchmark_enable_random_interleaving=true",
                            "--benchmark_report_aggregates_only=true"};
  for (std::string& flag : defaults) args.push_back(flag.data());
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
