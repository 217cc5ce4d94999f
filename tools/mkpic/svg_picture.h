#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/png_file.h"

namespace mkpic {

// Draws an SVG (or a compressed one, expanded to no more than kMostFileBytes) at
// kLongestSide on its longest side. A picture inside it is held to kMostDeclaredPixels as
// one given alone is; a page that holds a larger one is refused.
bool draw_svg(std::span<const uint8_t> bytes, const std::string& name, tools::RgbaImage& image,
              std::string& error);

}  // namespace mkpic
