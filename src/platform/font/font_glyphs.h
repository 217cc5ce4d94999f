#pragma once

#include <array>
#include <cstdint>

namespace platform {

// One 8 x 8 character: row 0 at the top, bit 7 of a row is its leftmost pixel.
using Glyph = std::array<uint8_t, 8>;

// The device's font, indexed by code page 862 byte: ASCII at 0x20..0x7E, the Hebrew letters
// at 0x80..0x9A, every other code blank. Generated at build time from the console font.
extern const std::array<Glyph, 256> kFontGlyphs;

}  // namespace platform
