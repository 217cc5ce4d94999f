#pragma once

#include <cstdint>

#include "state/book.h"

namespace print {

// Sends columns 1..width of the rows from 1 on, in 8-row bands while a band's first row
// is at most height, to the printer as 8-dot bit-image graphics; a pixel other than the
// background is a dot. At most 640 columns, the widest screen. Nothing on screen changes,
// and a printer that fails loses the dump without a word.
void GRAPHPRT(state::Book& b, int16_t width, int16_t height);

}  // namespace print
