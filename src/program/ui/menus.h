#pragma once

#include <cstdint>
#include <vector>

#include "state/book.h"

namespace ui {

void COLMENU(state::Book& b);
void STYLEMENU(state::Book& b);
void MOVEARROW(state::Book& b);
void SELECTSTYLE(state::Book& b);
// After a picture is drawn: both menus, both markers, the key hints, the arrow's start.
void menu_setup(state::Book& b);
void arrow_to_pattern_menu(state::Book& b);
void arrow_to_colour_menu(state::Book& b);
void select_colour(state::Book& b);
void select_pattern(state::Book& b);

// The arrow's y whenever it arrives at a menu: level with the middle of the first row.
int16_t arrow_start_y(const state::Book& b);

// Captures the rectangle into `block`, which gets its memory at its first capture and keeps
// it: within a run every capture into one image has the same size. Returns the size.
int16_t capture_image(state::Book& b, std::vector<uint8_t>& block, int x1, int y1, int x2, int y2);

}  // namespace ui
