#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace escp2png {

struct PaperSize {
  std::string name;
  double width = 0, length = 0;  // inches
};

// "a4" or "letter"; nothing for any other name.
std::optional<PaperSize> named_paper(std::string_view name);

// The machine's paper (libpaper: PAPERSIZE, /etc/papersize, the locale's default), Letter
// when it names none libpaper knows.
PaperSize system_paper();

}  // namespace escp2png
