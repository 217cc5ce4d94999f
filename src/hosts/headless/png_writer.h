#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/host.h"

namespace host {

// Writes an 8-bit indexed PNG (colour type 3) with `palette` as its PLTE: a pixel's value
// is its colour number. Returns an empty string on success, else what went wrong. The file
// is written whole or not at all (disk/new_file.h): a failure keeps what was there.
std::string write_indexed_png(const std::string& path, int width, int height,
                              std::span<const uint8_t> pixels,
                              std::span<const platform::Rgb> palette);

// The whole emulated screen, without the pointer.
std::string write_screenshot(const std::string& path, const platform::Screen& screen);

}  // namespace host
