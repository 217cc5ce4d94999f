#pragma once

#include <string>

namespace mkpic {

// What --slot changes in the family's folder beside the drawing itself.

// Moves the coloured picture of drawing `number` (flN.col), which the new lines would not
// match, aside to flN.col.bak, replacing one moved aside before. `moved` tells whether there
// was one.
bool move_coloured_aside(const std::string& folder, int number, bool& moved, std::string& error);

// Writes `title` (UTF-8, checked) as drawing `number`'s line of the folder's titles.conf,
// the file written whole with the other lines as they were.
bool write_title(const std::string& folder, int number, const std::string& title,
                 std::string& error);

}  // namespace mkpic
