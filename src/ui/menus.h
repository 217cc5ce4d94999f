#pragma once

#include <cstdint>
#include <vector>

#include "flow/book.h"

namespace ui {

void COLMENU(flow::Book& b);
void STYLEMENU(flow::Book& b);
void MOVEARROW(flow::Book& b);
void SELECTSTYLE(flow::Book& b);
// After a picture is drawn: both menus, both markers, the key hints, the arrow's start.
void menu_setup(flow::Book& b);
void arrow_to_pattern_menu(flow::Book& b);
void arrow_to_colour_menu(flow::Book& b);
void select_colour(flow::Book& b);
void select_pattern(flow::Book& b);

// Distance from one menu row to the next.
inline int16_t row_pitch(const flow::State& st) {
  return static_cast<int16_t>(st.M * 10 + 5);
}
// The arrow's y whenever it arrives at a menu: level with the middle of the first row.
int16_t arrow_start_y(const flow::Book& b);
// The arrow's x beside the pattern menu.
inline int16_t pattern_arrow_x(const flow::State& st) {
  return static_cast<int16_t>(st.M * 40 + st.BORDER);
}

// Captures the rectangle into `block`, which gets its memory at its first capture and keeps
// it: within a run every capture into one image has the same size. Returns the size.
int16_t capture_image(flow::Book& b, std::vector<uint8_t>& block, int x1, int y1, int x2, int y2);

}  // namespace ui
