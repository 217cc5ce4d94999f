#pragma once

#include <cstdint>

#include "state/book.h"
#include "state/cp862.h"

namespace files {

namespace texts {
// file not found
inline constexpr auto kFileNotFound = state::cp862(" אצמנ אל ץבוק ");
// no room!!
inline constexpr auto kNoRoom = state::cp862("!! םוקמ ןיא  ");
// it cannot be saved!!: where the coloured picture cannot be created, shown as the disk-full
// text is
inline constexpr auto kCannotSave = state::cp862("!! רומשל רשפא יא");
}  // namespace texts

// Reports a picture file that could not be opened or written (texts for 2 and 101); ERR.
void ERROR(state::Book& b, int16_t code);

}  // namespace files
