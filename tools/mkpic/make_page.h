#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/png_file.h"
#include "mkpic/cells.h"
#include "mkpic/checks.h"
#include "mkpic/cleanup.h"
#include "mkpic/trace.h"

namespace mkpic {

// How a picture is made into a page, as the command line asks.
struct PageOptions {
  Ink ink = Ink::automatic;
  int threshold = 50;  // percent
  bool threshold_given = false;
  int stroke = kBoldStroke;
  int speck = 4;
  int min_region = 20;
  bool strict = false;
  bool force = false;
  bool verbose = false;
};

struct Page {
  bool made = false;  // `bytes` is the drawing file to write
  std::vector<uint8_t> bytes;
  std::string summary;                // what was made and done, for standard output
  std::vector<std::string> messages;  // warnings or why it was refused, a line each
  // The page as made, checked, for the previews; empty when the picture had no lines.
  Cells cells;
  Findings found;
  bool traced = false;
};

// Traces `picture` (called `name` in messages), cleans and checks it, and encodes it
// unless it is refused.
Page make_page(const tools::RgbaImage& picture, const std::string& name,
               const PageOptions& options);

}  // namespace mkpic
