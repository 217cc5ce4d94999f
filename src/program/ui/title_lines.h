#pragma once

#include <cstddef>
#include <string>

#include "state/book.h"

namespace ui {

// Picture-title line k (1 to 15) of the choice screen: the built-in line, with a folder's
// own title for picture k or k + 15 (from the files device) in place of the built-in entry,
// set to the right of its half as the built-in entries are.
std::string title_line(const state::Book& b, size_t k);

}  // namespace ui
