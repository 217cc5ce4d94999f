#pragma once

#include <cstddef>
#include <string_view>

namespace state {

// A screen text in code page 862, made at compile time from a UTF-8 literal. Hebrew
// letters U+05D0..U+05EA become 0x80..0x9A; ASCII stays; anything else does not compile.
// Texts are written in the order they are stored (visual order): nothing is reversed.
template <size_t N>
struct Text {
  char bytes[N]{};
  size_t size = 0;
  constexpr std::string_view view() const { return {bytes, size}; }
  constexpr operator std::string_view() const { return view(); }
};

template <size_t N>
consteval Text<N> cp862(const char (&utf8)[N]) {
  Text<N> text;
  for (size_t i = 0; i + 1 < N; ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      text.bytes[text.size++] = static_cast<char>(lead);
      continue;
    }
    const auto trail = static_cast<unsigned char>(utf8[i + 1]);
    const unsigned code = ((lead & 0x1Fu) << 6) | (trail & 0x3Fu);
    if ((lead & 0xE0u) != 0xC0u || (trail & 0xC0u) != 0x80u || code < 0x5D0 || code > 0x5EA) {
      throw "only ASCII and the Hebrew letters have a code page 862 form here";
    }
    text.bytes[text.size++] = static_cast<char>(0x80 + (code - 0x5D0));
    ++i;
  }
  return text;
}

}  // namespace state
