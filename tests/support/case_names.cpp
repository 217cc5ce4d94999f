/*
 * Builds a readable test name: index 3 with the words "a, b!" gives 3_a_b, since an underscore is
 * added only before a kept character.
 */
#include "support/case_names.h"

#include <cctype>

namespace support {

std::string case_name(size_t index, std::string_view words) {
  std::string name = std::to_string(index);
  bool gap = true;
  for (const char c : words) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      if (gap) name += '_';
      name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name;
}

}  // namespace support
