// colourbook-mkpic on a 4000 x 4000 scan of a thin-lined page, as PNG and as JPEG: reading
// it, tracing, bolding, checking and encoding it, beside OpenCV decoding and reducing the same
// file.

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "mkpic/make_page.h"
#include "mkpic/picture_file.h"

namespace {

constexpr int kPixels = 4000;

// Rooms and rings in lines three pixels wide on slightly grainy paper.
cv::Mat scanned_page() {
  cv::Mat page(kPixels, kPixels, CV_8UC3, cv::Scalar(236, 240, 244));
  cv::Mat grain(page.size(), CV_8UC3);
  cv::randn(grain, cv::Scalar::all(0), cv::Scalar::all(6));
  page -= grain;
  for (int k = 1; k < 8; ++k) {
    const int at = k * kPixels / 8;
    cv::line(page, {at, 200}, {at, kPixels - 200}, cv::Scalar(40, 40, 40), 3, cv::LINE_AA);
    cv::line(page, {200, at}, {kPixels - 200, at}, cv::Scalar(40, 40, 40), 3, cv::LINE_AA);
    cv::circle(page, {at, at}, kPixels / 40, cv::Scalar(30, 30, 30), 3, cv::LINE_AA);
  }
  return page;
}

std::vector<uint8_t> encoded(const std::string& kind) {
  std::vector<uint8_t> bytes;
  cv::imencode(kind, scanned_page(), bytes);
  return bytes;
}

const std::vector<uint8_t>& png_file() {
  static const std::vector<uint8_t> bytes = encoded(".png");
  return bytes;
}

const std::vector<uint8_t>& jpeg_file() {
  static const std::vector<uint8_t> bytes = encoded(".jpg");
  return bytes;
}

// Everything colourbook-mkpic does between reading the file and writing the drawing.
void make_drawing(benchmark::State& state, const std::vector<uint8_t>& file) {
  for (auto _ : state) {
    tools::RgbaImage picture;
    std::string error;
    if (!mkpic::decode_picture(file, "page", picture, error)) state.SkipWithError(error.c_str());
    const mkpic::Page page = mkpic::make_page(picture, "page", {});
    if (!page.made) state.SkipWithError("the page was refused");
    benchmark::DoNotOptimize(page.bytes.data());
  }
}

void BM_MkpicPng4000(benchmark::State& state) {
  make_drawing(state, png_file());
}
BENCHMARK(BM_MkpicPng4000)->Unit(benchmark::kMillisecond);

void BM_MkpicJpeg4000(benchmark::State& state) {
  make_drawing(state, jpeg_file());
}
BENCHMARK(BM_MkpicJpeg4000)->Unit(benchmark::kMillisecond);

// The same without the decoding: what the tool itself adds to the image library's work.
void BM_MkpicPageOfDecoded4000(benchmark::State& state) {
  tools::RgbaImage picture;
  std::string error;
  if (!mkpic::decode_picture(png_file(), "page", picture, error))
    state.SkipWithError(error.c_str());
  for (auto _ : state) {
    const mkpic::Page page = mkpic::make_page(picture, "page", {});
    if (!page.made) state.SkipWithError("the page was refused");
    benchmark::DoNotOptimize(page.bytes.data());
  }
}
BENCHMARK(BM_MkpicPageOfDecoded4000)->Unit(benchmark::kMillisecond);

// The peer: OpenCV decoding the file and reducing it to the cells by area.
void opencv_cells(benchmark::State& state, const std::vector<uint8_t>& file) {
  for (auto _ : state) {
    const cv::Mat page = cv::imdecode(file, cv::IMREAD_GRAYSCALE);
    cv::Mat cells;
    cv::resize(page, cells, {198, 198}, 0, 0, cv::INTER_AREA);
    cv::threshold(cells, cells, 128, 255, cv::THRESH_BINARY);
    benchmark::DoNotOptimize(cells.data);
  }
}

void BM_OpenCvPng4000(benchmark::State& state) {
  opencv_cells(state, png_file());
}
BENCHMARK(BM_OpenCvPng4000)->Unit(benchmark::kMillisecond);

void BM_OpenCvJpeg4000(benchmark::State& state) {
  opencv_cells(state, jpeg_file());
}
BENCHMARK(BM_OpenCvJpeg4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
