#pragma once

#include "formats/palettes.h"

namespace tools {

using formats::kCgaPalette;
using formats::kVgaPalette;
using formats::Rgb;

}  // namespace tools
