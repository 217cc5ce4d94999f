#include "app/failure_notice.h"

namespace host {

std::string reading_order(std::string_view cp862_visual) {
  const size_t first = cp862_visual.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = cp862_visual.find_last_not_of(' ');
  std::string utf8;
  for (size_t i = last + 1; i-- > first;) {
    const auto byte = static_cast<unsigned char>(cp862_visual[i]);
    if (byte >= 0x80 && byte <= 0x9A) {
      // Code page 862's letters are the Hebrew block from U+05D0, two bytes in UTF-8.
      const unsigned code = 0x5D0 + (byte - 0x80u);
      utf8 += static_cast<char>(0xC0 | (code >> 6));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else if (byte < 0x80) {
      utf8 += static_cast<char>(byte);
    }
  }
  return utf8;
}

}  // namespace host
