#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/png_file.h"

namespace mkpic {

// What decoding one picture may cost: processor time and memory. Nothing the drawings are
// made from comes near; past them a page is an attack or a mistake.
inline constexpr int kMostDecodeSeconds = 5;
inline constexpr uint64_t kMostDecodeMemory = uint64_t{1} << 30;

// A decoder: true with the picture, or false with a one-line message.
using Decoder = std::function<bool(tools::RgbaImage& image, std::string& error)>;

// Runs `decode` in a child process held to those limits and brings back its picture or its
// message. A child that passes a limit gives "NAME: this picture is too costly to read"; the
// libraries' own complaints on the way are dropped then, and passed on to standard error
// whenever the child ends any other way.
bool decode_within_limits(const Decoder& decode, const std::string& name, tools::RgbaImage& image,
                          std::string& error);

}  // namespace mkpic
