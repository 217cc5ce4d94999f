#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "formats/picture_files.h"
#include "platform/graphics.h"

namespace state {

inline constexpr int16_t XCOLMIN = 25, XCOLMAX = 35, XSTYLMIN = 60, XSTYLMAX = 80;

// Where a picture's entry stands on the choice screen, both corners inside. Each title line
// is two entries of 18 characters: the right one offers picture k, the left one k + 15.
struct TitleBox {
  int16_t left, top, right, bottom;
  char code;
};
inline constexpr int kTitleEntries = 30;
inline constexpr int kTitleEntryCharacters = 18;
// The code of each picture, in the order of their numbers.
inline constexpr std::string_view kPictureCodes = "123456789ABCDEFGHIJKLMNOPQRSTU";

// Every position of one display: chosen once, when the graphics mode opens, and read by
// every procedure that places something. Each derives from M and BORDER where it can.
struct Layout {
  uint8_t M;
  int16_t BORDER;        // the picture covers 1 .. BORDER both ways
  int16_t COLNUMB;       // colours in the colour menu
  uint16_t IV;           // line pitch of the choice screen
  int choice_text_size;  // the choice screen's text size; 0 keeps the size set before
  int16_t cleared_side;  // the square from (1, 1) cleared before a picture is drawn
  // Set by derived():
  int16_t row_pitch = 0;       // from one menu row to the next
  int16_t colour_column = 0;   // left edge of the colour swatches
  int16_t pattern_column = 0;  // left edge of the pattern bars
  int16_t swatch_x = 0;        // where a swatch's colour is read
  int16_t colour_arrow_x = 0;
  int16_t pattern_arrow_x = 0;
  int16_t first_row_middle = 0;  // the y of the first menu row's middle
  // Black-out strips that take a menu's marker away: their width left of the menu, and
  // their bottom (on the CGA above the key hints).
  int16_t colour_strip_width, pattern_strip_width, strip_bottom;
  int16_t pattern_marker_gap;  // the pattern marker stands this far left of the bars
  int16_t hints_x;             // left edge of the key hints
  bool hints_framed;           // the VGA frames its hints beside the pattern menu
  int drawing_cell;            // a drawing's pixel on the screen: 2 x 2 on the VGA
  int mouse_x_divisor;         // driver x to screen x
  // Set by derived(): a click in a box chooses its picture. A box reaches down to the next
  // line, so a child's tap between two lines still counts.
  std::array<TitleBox, kTitleEntries> title_boxes{};
};

// The positions both layouts derive alike from M and BORDER.
constexpr Layout derived(Layout l) {
  const int M = l.M, BORDER = l.BORDER;
  l.row_pitch = static_cast<int16_t>(M * 10 + 5);
  l.colour_column = static_cast<int16_t>(M * XCOLMIN + BORDER);
  l.pattern_column = static_cast<int16_t>(M * XSTYLMIN + BORDER);
  l.swatch_x = static_cast<int16_t>(M * 30 + BORDER);
  l.colour_arrow_x = static_cast<int16_t>(M * 5 + BORDER);
  l.pattern_arrow_x = static_cast<int16_t>(M * 40 + BORDER);
  l.first_row_middle = static_cast<int16_t>(M * 5);
  const int character = 8 * (l.choice_text_size != 0 ? l.choice_text_size : 1);
  const int entry = kTitleEntryCharacters * character;
  for (int k = 1; k <= kTitleEntries / 2; ++k) {
    const int top = l.IV * (k + 1);
    const int bottom = top + l.IV - 1;
    const auto box = [&](int left, int code) {
      return TitleBox{static_cast<int16_t>(left), static_cast<int16_t>(top),
                      static_cast<int16_t>(left + entry - 1), static_cast<int16_t>(bottom),
                      kPictureCodes[static_cast<size_t>(code - 1)]};
    };
    l.title_boxes[static_cast<size_t>(k - 1)] = box(10 + entry, k);
    l.title_boxes[static_cast<size_t>(k - 1 + kTitleEntries / 2)] = box(10, k + kTitleEntries / 2);
  }
  return l;
}

inline constexpr Layout kVgaLayout = derived({
    .M = 2,
    .BORDER = formats::kVgaPictureSide,
    .COLNUMB = 15,
    .IV = 21,
    .choice_text_size = 2,
    .cleared_side = formats::kVgaPictureSide + 3,
    .colour_strip_width = 25,
    .pattern_strip_width = 20,
    .strip_bottom = formats::kVgaPictureSide,
    .pattern_marker_gap = 10,
    .hints_x = 2 * 65 + formats::kVgaPictureSide,
    .hints_framed = true,
    .drawing_cell = 2,
    .mouse_x_divisor = 1,
});

inline constexpr Layout kCgaLayout = derived({
    .M = 1,
    .BORDER = formats::kCgaPictureSide,
    .COLNUMB = 3,
    .IV = 10,
    .choice_text_size = 0,
    .cleared_side = formats::kCgaPictureSide + 1,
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
});

// The VGA layout for the VGA driver, the CGA layout for every other.
constexpr const Layout& layout_for(int16_t driver) {
  return driver == platform::kVgaDriver ? kVgaLayout : kCgaLayout;
}

}  // namespace state
