/*
 * Finds a paper's size in inches, either by exact name among two built-in sizes or by asking
 * libpaper. The system's answer is used only when both its dimensions are positive.
 */
#include "escp2png/paper_size.h"

#include <paper.h>

#include <cstdlib>

namespace escp2png {
namespace {

constexpr double kPointsAnInch = 72.0;
const PaperSize kLetter{"letter", 8.5, 11.0};
const PaperSize kA4{"a4", 210 / 25.4, 297 / 25.4};

}  // namespace

std::optional<PaperSize> named_paper(std::string_view name) {
  if (name == kA4.name) return kA4;
  if (name == kLetter.name) return kLetter;
  return std::nullopt;
}

PaperSize system_paper() {
  PaperSize size = kLetter;
  if (paperinit() != 0) return size;
  char* name = systempapername();
  const struct paper* known = name != nullptr ? paperinfo(name) : nullptr;
  if (known != nullptr && paperpswidth(known) > 0 && paperpsheight(known) > 0) {
    // libpaper measures in points: 612 by 792 becomes 8.5 by 11. The name is copied into the
    // string here, before it is freed below.
    size = {name, paperpswidth(known) / kPointsAnInch, paperpsheight(known) / kPointsAnInch};
  }
  std::free(name);
  paperdone();
  return size;
}

}  // namespace escp2png
