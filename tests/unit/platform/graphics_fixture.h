#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/host.h"

namespace graphics_fixture {

using platform::Adapter;

// A host that shows nothing: it only remembers what the device asked of it.
struct RecordingHost : platform::Host {
  bool open_screen(int width, int height) override {
    opened.push_back({width, height});
    return accepts;
  }
  void close_screen() override { ++closes; }
  platform::Events poll(const platform::Screen&, platform::Wait) override { return {}; }

  struct Size {
    int width, height;
  };
  bool accepts = true;
  std::vector<Size> opened;
  int closes = 0;
};

// A graphics device of the adapter with its mode open, as the program opens it.
struct Device {
  explicit Device(Adapter adapter) : gr(adapter, host) {
    int16_t driver = 0, mode = 0;
    gr.DETECTGRAPH(driver, mode);
    gr.INITGRAPH(driver, adapter == Adapter::cga ? int16_t{0} : mode, "");
  }
  std::vector<uint8_t> pixels() const { return {gr.pixels().begin(), gr.pixels().end()}; }
  uint8_t at(int x, int y) const {
    return gr.pixels()[static_cast<size_t>(y) * static_cast<size_t>(gr.width()) +
                       static_cast<size_t>(x)];
  }
  RecordingHost host;
  platform::Graphics gr;
};

inline std::string adapter_name(Adapter adapter) {
  return adapter == Adapter::vga ? "vga" : "cga";
}

// Pixels that differ between two screens of the same size, as "(x,y) a->b" lines (at most a
// few), so a failure shows where it went wrong.
inline std::string differences(const std::vector<uint8_t>& expected,
                               const std::vector<uint8_t>& actual, int width) {
  std::string out;
  int shown = 0;
  for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
    if (expected[i] == actual[i]) continue;
    if (++shown > 8) return out + "...";
    out += "(" + std::to_string(i % static_cast<size_t>(width)) + "," +
           std::to_string(i / static_cast<size_t>(width)) + ") expected " +
           std::to_string(expected[i]) + " got " + std::to_string(actual[i]) + "\n";
  }
  return out;
}

}  // namespace graphics_fixture
