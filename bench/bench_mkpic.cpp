// colourbook-mkpic on a 4000 x 4000 scan of a thin-lined page, as PNG and as JPEG: reading
// it, tracing, bolding, checking and encoding it, beside OpenCV decoding and reducing the same
// file; and an SVG page drawn and read, beside librsvg drawing it and thresholding what it drew.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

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

// A page as parents find them: rooms, rings and a curve in lines of a few units on white.
const std::vector<uint8_t>& svg_file() {
  static const std::vector<uint8_t> bytes = [] {
    std::string page = R"(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="600">)"
                       R"(<rect width="800" height="600" fill="white"/>)"
                       R"(<g fill="none" stroke="black" stroke-width="3" stroke-linecap="round">)";
    for (int k = 1; k < 8; ++k) {
      const std::string at = std::to_string(k * 100);
      page += "<path d=\"M" + at + " 40V560M40 " + std::to_string(k * 75) + "H760\"/>";
      page += "<circle cx=\"" + at + "\" cy=\"" + std::to_string(k * 75) + "\" r=\"20\"/>";
    }
    page += R"(<path d="M60 500C200 300 600 700 740 100"/></g></svg>)";
    return std::vector<uint8_t>(page.begin(), page.end());
  }();
  return bytes;
}

// Drawing the page at the size the tracer reads it and handing over its pixels.
void BM_MkpicSvgPage(benchmark::State& state) {
  for (auto _ : state) {
    tools::RgbaImage picture;
    std::string error;
    if (!mkpic::decode_picture(svg_file(), "page.svg", picture, error))
      state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(picture.rgba.data());
  }
}
BENCHMARK(BM_MkpicSvgPage)->Unit(benchmark::kMillisecond);

// The whole of colourbook-mkpic on the same page.
void BM_MkpicSvgDrawing(benchmark::State& state) {
  make_drawing(state, svg_file());
}
BENCHMARK(BM_MkpicSvgDrawing)->Unit(benchmark::kMillisecond);

// The peer: librsvg drawing the page at the same size, OpenCV thresholding its opacity.
void BM_RsvgThresholdSvgPage(benchmark::State& state) {
  for (auto _ : state) {
    RsvgHandle* svg = rsvg_handle_new_from_data(svg_file().data(), svg_file().size(), nullptr);
    const int across = mkpic::kLongestSide;
    const int down = mkpic::kLongestSide * 3 / 4;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, across, down);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, static_cast<double>(across), static_cast<double>(down)};
    rsvg_handle_render_document(svg, cr, &viewport, nullptr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const cv::Mat drawn(down, across, CV_8UC4, cairo_image_surface_get_data(surface),
                        static_cast<size_t>(cairo_image_surface_get_stride(surface)));
    cv::Mat opacity;
    cv::extractChannel(drawn, opacity, 3);
    cv::threshold(opacity, opacity, 128, 255, cv::THRESH_BINARY);
    benchmark::DoNotOptimize(opacity.data);
    cairo_surface_destroy(surface);
    g_object_unref(svg);
  }
}
BENCHMARK(BM_RsvgThresholdSvgPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
