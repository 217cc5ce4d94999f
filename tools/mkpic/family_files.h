#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkpic {

// What --slot changes in the family's folder beside the drawing itself.

// Moves the coloured picture of drawing `number` (flN.col), which the new lines would not
// match, aside to flN.col.bak, replacing one moved aside before. `moved` tells whether there
// was one.
bool move_coloured_aside(const std::string& folder, int number, bool& moved, std::string& error);

// The folder's titles.conf with `title` (UTF-8, checked) as drawing `number`'s line, the
// other lines as they were: read before anything is written, so a file that cannot be
// read changes nothing.
bool titles_with(const std::string& folder, int number, const std::string& title,
                 std::vector<uint8_t>& text, std::string& error);

// Writes that text whole as the folder's titles.conf.
bool write_titles(const std::string& folder, const std::vector<uint8_t>& text, std::string& error);

}  // namespace mkpic
