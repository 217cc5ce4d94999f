#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mkpic {

// The drawing number a picture code of the choice screen opens (1 to 9, then A to U for
// 10 to 30, either case); 0 for anything else.
int picture_number(std::string_view code);

// The family's own folder the book reads drawings from before its bundled ones:
// $XDG_DATA_HOME/colourbook, else ~/.local/share/colourbook, made 0700 when missing; a HOME
// that does not exist is an error, not a path to make.
bool user_folder(std::string& folder, std::string& error);

// Writes `bytes` as `path` whole or not at all, the file it replaces kept beside it as
// path.bak (the one kept before that is let go) once the new one is safe on the disk. `kept`
// tells whether there was one. A link at `path` is followed only where the user made it.
bool write_keeping_old(const std::string& path, std::span<const uint8_t> bytes, bool& kept,
                       std::string& error);

}  // namespace mkpic
