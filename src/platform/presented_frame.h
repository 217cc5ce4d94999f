#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/host.h"

namespace platform {

// The frame a host presented last. A program may draw the same pixels again and again (a menu
// redrawn on every pass of a held button), which changes the screen's generation but not what
// it shows; a host asks changed() at each poll and presents only then, calling remember()
// whenever it presents.
class PresentedFrame {
 public:
  // False when `screen` shows what was presented last: the same generation, or the same
  // pixels and palette under a new one. True when nothing was presented yet.
  bool changed(const Screen& screen) {
    if (remembered_ && screen.generation == generation_) return false;
    const bool same =
        remembered_ &&
        std::equal(screen.pixels.begin(), screen.pixels.end(), pixels_.begin(), pixels_.end()) &&
        std::equal(screen.palette.begin(), screen.palette.end(), palette_.begin(), palette_.end());
    if (same) generation_ = screen.generation;
    return !same;
  }

  void remember(const Screen& screen) {
    pixels_.assign(screen.pixels.begin(), screen.pixels.end());
    palette_.assign(screen.palette.begin(), screen.palette.end());
    generation_ = screen.generation;
    remembered_ = true;
  }

  // A new screen or window: the next frame is presented whatever it shows.
  void forget() { remembered_ = false; }

 private:
  bool remembered_ = false;
  uint64_t generation_ = 0;
  std::vector<uint8_t> pixels_;
  std::vector<Rgb> palette_;
};

}  // namespace platform
