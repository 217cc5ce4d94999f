#pragma once

#include <cstdint>

#include "formats/picture_files.h"
#include "platform/graphics.h"

namespace state {

inline constexpr int16_t XCOLMIN = 25, XCOLMAX = 35, XSTYLMIN = 60, XSTYLMAX = 80;

// Every position of one display: chosen once, when the graphics mode opens, and read by
// every procedure that places something. Each derives from M and BORDER where it can.
struct Layout {
  uint8_t M;
  int16_t BORDER;          // the picture covers 1 .. BORDER both ways
  int16_t COLNUMB;         // colours in the colour menu
  uint16_t IV;             // line pitch of the choice screen
  int choice_text_size;    // the choice screen's text size; 0 keeps the size set before
  int16_t cleared_side;    // the square from (1, 1) cleared before a picture is drawn
  int16_t row_pitch;       // from one menu row to the next
  int16_t colour_column;   // left edge of the colour swatches
  int16_t pattern_column;  // left edge of the pattern bars
  int16_t swatch_x;        // where a swatch's colour is read
  int16_t colour_arrow_x;
  int16_t pattern_arrow_x;
  int16_t first_row_middle;  // the y of the first menu row's middle
  // Black-out strips that take a menu's marker away: their width left of the menu, and
  // their bottom (on the CGA above the key hints).
  int16_t colour_strip_width, pattern_strip_width, strip_bottom;
  int16_t pattern_marker_gap;  // the pattern marker stands this far left of the bars
  int16_t hints_x;             // left edge of the key hints
  bool hints_framed;           // the VGA frames its hints beside the pattern menu
  int drawing_cell;            // a drawing's pixel on the screen: 2 x 2 on the VGA
  int mouse_x_divisor;         // driver x to screen x
};

inline constexpr Layout kVgaLayout = [] {
  constexpr uint8_t M = 2;
  constexpr int16_t BORDER = formats::kVgaPictureSide;
  return Layout{
      .M = M,
      .BORDER = BORDER,
      .COLNUMB = 15,
      .IV = 21,
      .choice_text_size = 2,
      .cleared_side = BORDER + 3,
      .row_pitch = M * 10 + 5,
      .colour_column = M * XCOLMIN + BORDER,
      .pattern_column = M * XSTYLMIN + BORDER,
      .swatch_x = M * 30 + BORDER,
      .colour_arrow_x = M * 5 + BORDER,
      .pattern_arrow_x = M * 40 + BORDER,
      .first_row_middle = M * 5,
      .colour_strip_width = 25,
      .pattern_strip_width = 20,
      .strip_bottom = BORDER,
      .pattern_marker_gap = 10,
      .hints_x = M * 65 + BORDER,
      .hints_framed = true,
      .drawing_cell = 2,
      .mouse_x_divisor = 1,
  };
}();

inline constexpr Layout kCgaLayout = [] {
  constexpr uint8_t M = 1;
  constexpr int16_t BORDER = formats::kCgaPictureSide;
  return Layout{
      .M = M,
      .BORDER = BORDER,
      .COLNUMB = 3,
      .IV = 10,
      .choice_text_size = 0,
      .cleared_side = BORDER + 1,
      .row_pitch = M * 10 + 5,
      .colour_column = M * XCOLMIN + BORDER,
      .pattern_column = M * XSTYLMIN + BORDER,
      .swatch_x = M * 30 + BORDER,
      .colour_arrow_x = M * 5 + BORDER,
      .pattern_arrow_x = M * 40 + BORDER,
      .first_row_middle = M * 5,
      .colour_strip_width = 23,
      // The arrow's image at the pattern menu reaches x 254, so the marker and its strip
      // stand as close to the bars as they can.
      .pattern_strip_width = 5,
      .strip_bottom = 169,
      .pattern_marker_gap = 5,
      // Left of the pattern menu's edge, or the first hint would pass the screen's edge.
      .hints_x = 230,
      .hints_framed = false,
      .drawing_cell = 1,
      .mouse_x_divisor = 2,
  };
}();

// The VGA layout for the VGA driver, the CGA layout for every other.
constexpr const Layout& layout_for(int16_t driver) {
  return driver == platform::kVgaDriver ? kVgaLayout : kCgaLayout;
}

}  // namespace state
