#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "spool/page_image.h"

namespace spool {

// One PDF page of `width` x `height` points with the image centred on it, as large as fits
// inside a half-inch margin, every pixel a sharp square. Empty when cairo fails.
std::vector<uint8_t> pdf_page(const PageImage& image, double width, double height,
                              const std::string& title);
// The same for dots, in black.
std::vector<uint8_t> pdf_page(const Dots& dots, double width, double height,
                              const std::string& title);

}  // namespace spool
