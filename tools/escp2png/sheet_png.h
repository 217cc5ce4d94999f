#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "escp2png/escp_printer.h"

namespace escp {

// The sheet as an 8-bit palette PNG: 0 white paper, 1 a black dot, with the sheet's
// resolution recorded so it prints at its true size.
bool encode_sheet(const Sheet& sheet, std::vector<uint8_t>& png, std::string& error);

}  // namespace escp
