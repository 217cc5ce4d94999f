#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "escp/escp_printer.h"

namespace escp2png {

using escp::Sheet;

// The sheet as a two-colour palette PNG (index 0 white paper, 1 a black dot, one bit a
// pixel), with the sheet's resolution recorded so it prints at its true size. Fast enough
// for hundreds of sheets: blank rows cost next to nothing.
bool encode_sheet(const Sheet& sheet, std::vector<uint8_t>& png, std::string& error);

}  // namespace escp2png
