// The 9-pin printer of colourbook-escp2png and of the book's dots printout: 1 MiB streams of
// every kind through the renderer and the sheet PNGs, as the tool runs them (360 dpi,
// Letter). Beside it, OpenCV's PNG encoder on the same sheet.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <random>
#include <string>
#include <vector>

#include "escp/escp_printer.h"
#include "escp2png/sheet_png.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kStreamBytes = size_t{1} << 20;

Bytes bit_image(uint8_t mode, int columns, std::mt19937& random) {
  Bytes b = {0x1B, '*', mode, static_cast<uint8_t>(columns % 256),
             static_cast<uint8_t>(columns / 256)};
  const size_t bytes = static_cast<size_t>(columns) * (mode >= 32 ? 3 : 1);
  for (size_t i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(random()));
  return b;
}

// A dump as the book sends it: 50 bands of 398 columns.
Bytes book_dump(std::mt19937& random) {
  Bytes dump = {0x1B, '~', '5', '1', 0x1B, 'A', 8, 0x1B, '2', '\r'};
  for (int band = 0; band < 50; ++band) {
    const Bytes image = bit_image(4, 398, random);
    dump.insert(dump.end(), image.begin(), image.end());
    dump.push_back('\n');
  }
  return dump;
}

Bytes make_stream(int kind) {
  std::mt19937 random(7);
  Bytes s;
  switch (kind) {
    case 0: {  // form feeds after one dot
      const uint8_t dot[] = {0x1B, 'K', 1, 0, 0x80};
      s.assign(kStreamBytes, '\f');
      std::copy(std::begin(dot), std::end(dot), s.begin());
      break;
    }
    case 1:  // 32 KiB raster commands, runs packed, the largest dots
      while (s.size() < kStreamBytes) {
        const Bytes header = {0x1B, '.', 1, 255, 255, 255, 255, 255};
        s.insert(s.end(), header.begin(), header.end());
        for (int i = 0; i < 16380; ++i) s.insert(s.end(), {0x81, 0xFF});
      }
      break;
    case 2:  // random bytes
      while (s.size() < kStreamBytes) s.push_back(static_cast<uint8_t>(random()));
      break;
    case 3:  // random bytes among bit images of every mode
      while (s.size() < kStreamBytes) {
        for (int i = 0; i < 50; ++i) s.push_back(static_cast<uint8_t>(random()));
        const uint8_t modes[] = {0, 1, 2, 3, 4, 5, 6, 32, 33, 39, 40};
        const Bytes image = bit_image(modes[random() % std::size(modes)], 200, random);
        s.insert(s.end(), image.begin(), image.end());
      }
      break;
    case 5:  // the most sheets the tool writes, each with a band of random dots
      for (int sheet = 0; sheet < 300; ++sheet) {
        const Bytes image = bit_image(1, 640, random);
        s.insert(s.end(), image.begin(), image.end());
        s.push_back('\f');
      }
      return s;
    default:  // the book's printer file after some fifty dumps
      while (s.size() < kStreamBytes) {
        const Bytes dump = book_dump(random);
        s.insert(s.end(), dump.begin(), dump.end());
      }
      break;
  }
  s.resize(kStreamBytes);
  return s;
}

void BM_Escp2pngOneMegabyte(benchmark::State& state) {
  const Bytes stream = make_stream(static_cast<int>(state.range(0)));
  escp::Paper paper;
  paper.sheet_per_dump = state.range(0) == 4;
  size_t sheets = 0;
  for (auto _ : state) {
    sheets = 0;
    escp::print_stream(stream, paper, nullptr);
    escp::print_stream(stream, paper, [&](const escp::Sheet& sheet) {
      std::vector<uint8_t> png;
      std::string error;
      escp2png::encode_sheet(sheet, png, error);
      benchmark::DoNotOptimize(png.data());
      ++sheets;
    });
  }
  state.counters["sheets"] = static_cast<double>(sheets);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_Escp2pngOneMegabyte)
    // 0 form feeds, 1 raster, 2 random, 3 random images, 4 book dumps, 5 300 sheets (190 KiB)
    ->ArgName("stream")
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond);

// One sheet of the book's printout, encoded by ours and by OpenCV.
struct SheetScene {
  SheetScene() {
    std::mt19937 random(7);
    const Bytes dump = book_dump(random);
    escp::print_stream(dump, escp::Paper{}, [&](const escp::Sheet& sheet) {
      ink.assign(sheet.ink.begin(), sheet.ink.end());
      copy = sheet;
    });
    copy.ink = ink;
  }
  std::vector<uint8_t> ink;
  escp::Sheet copy;
};

void BM_SheetPng(benchmark::State& state) {
  const SheetScene scene;
  for (auto _ : state) {
    std::vector<uint8_t> png;
    std::string error;
    escp2png::encode_sheet(scene.copy, png, error);
    benchmark::DoNotOptimize(png.data());
  }
}
BENCHMARK(BM_SheetPng)->Unit(benchmark::kMillisecond);

void BM_SheetPngOpenCv(benchmark::State& state) {
  const SheetScene scene;
  const cv::Mat sheet(scene.copy.height, scene.copy.width, CV_8UC1,
                      const_cast<uint8_t*>(scene.ink.data()));
  const std::vector<int> fastest = {cv::IMWRITE_PNG_COMPRESSION, 1, cv::IMWRITE_PNG_BILEVEL, 1};
  for (auto _ : state) {
    std::vector<uint8_t> png;
    cv::imencode(".png", sheet, png, fastest);
    benchmark::DoNotOptimize(png.data());
  }
}
BENCHMARK(BM_SheetPngOpenCv)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
