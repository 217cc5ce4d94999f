#pragma once

#include <cstdint>

#include "flow/book.h"

namespace print {

// Sends columns 1..width of the rows from 1 on, in 8-row bands while a band's first row
// is at most height, to the printer as 8-dot bit-image graphics.
void GRAPHPRT(flow::Book& b, int16_t width, int16_t height);

}  // namespace print
