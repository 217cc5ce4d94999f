#include "ui/menus.h"

#include "ui/help.h"
#include "ui/texts.h"

namespace ui {
namespace {

using platform::SOLIDFILL;
using platform::XORPUT;

int16_t arrow_width(const state::Book& b) {
  return static_cast<int16_t>(b.gr.TEXTWIDTH(texts::kArrow));
}

int16_t pattern_marker_x(const state::State& st) {
  return static_cast<int16_t>(st.STYLBORD - st.layout.pattern_marker_gap);
}

void put(state::Book& b, const std::vector<uint8_t>& image, int x, int y) {
  b.gr.PUTIMAGE(x, y, image, XORPUT);
}

// Removes the arrow at (PREVX, PREVY) and shows it at (CURX, CURY), or the other way round.
void move_arrow_image(state::Book& b) {
  put(b, b.st.ARR, b.st.PREVX, b.st.PREVY);
  put(b, b.st.ARR, b.st.CURX, b.st.CURY);
}

}  // namespace

int16_t arrow_start_y(const state::Book& b) {
  return static_cast<int16_t>(b.st.layout.first_row_middle - b.gr.TEXTHEIGHT(texts::kArrow) / 2);
}

int16_t capture_image(state::Book& b, std::vector<uint8_t>& block, int x1, int y1, int x2, int y2) {
  const unsigned size = b.gr.IMAGESIZE(x1, y1, x2, y2);
  if (block.size() != size) block.resize(size);
  b.gr.GETIMAGE(x1, y1, x2, y2, block);
  return static_cast<int16_t>(size);
}

void COLMENU(state::Book& b) {
  state::State& st = b.st;
  st.X = st.layout.colour_column;
  st.COLBORD = st.X;
  st.Y = 1;
  for (int colour = 1; colour <= st.layout.COLNUMB; ++colour) {
    b.gr.SETFILLSTYLE(SOLIDFILL, colour);
    b.gr.BAR(st.X, st.Y, st.X + st.layout.M * 10, st.Y + st.layout.M * 10);
    st.Y = static_cast<int16_t>(st.Y + st.layout.row_pitch);
  }
}

void STYLEMENU(state::Book& b) {
  state::State& st = b.st;
  st.X = st.layout.pattern_column;
  st.STYLBORD = st.X;
  st.Y = 1;
  for (int pattern = 1; pattern <= platform::kLastPattern; ++pattern) {
    b.gr.SETFILLSTYLE(pattern, st.SELCOLOR);
    b.gr.BAR(st.X, st.Y, st.X + st.layout.M * 20, st.Y + st.layout.M * 10);
    st.Y = static_cast<int16_t>(st.Y + st.layout.row_pitch);
  }
}

void MOVEARROW(state::Book& b) {
  state::State& st = b.st;
  // Text sets its pixels rather than inverting them, so drawing over an arrow that is
  // already shown changes nothing, and after a black-out strip it brings the arrow back.
  b.gr.MOVETO(st.CURX, st.CURY);
  b.gr.SETCOLOR(b.gr.GETMAXCOLOR());
  b.gr.OUTTEXT(texts::kArrow);
  st.ARRSIZE = capture_image(b, st.ARR, st.CURX, st.CURY, st.CURX + arrow_width(b),
                             st.CURY + b.gr.TEXTHEIGHT(texts::kArrow));
}

void SELECTSTYLE(state::Book& b) {
  state::State& st = b.st;
  const int pitch = st.layout.row_pitch;
  if (st.ANSWER == platform::keys::kUp) {
    if (st.CURY <= st.layout.first_row_middle) return;
    st.PREVX = st.CURX;
    st.PREVY = st.CURY;
    st.CURY = static_cast<int16_t>((st.CURY - pitch) / pitch * pitch + 5);
    move_arrow_image(b);
  } else if (st.ANSWER == platform::keys::kDown) {
    if (st.CURY >= pitch * st.BARNUMB + 5) return;
    st.PREVX = st.CURX;
    st.PREVY = st.CURY;
    st.CURY = static_cast<int16_t>((st.CURY + pitch) / pitch * pitch + 5);
    move_arrow_image(b);
  }
}

void menu_setup(state::Book& b) {
  state::State& st = b.st;
  auto& gr = b.gr;
  const int pitch = st.layout.row_pitch;
  COLMENU(b);
  st.SELCOLOR = static_cast<uint8_t>(gr.GETPIXEL(st.layout.swatch_x, st.layout.first_row_middle));
  // The marker image is made from a square drawn beside the first swatch in the fill style
  // COLMENU leaves, (SOLIDFILL, COLNUMB), then put away again.
  st.BARXC = static_cast<int16_t>(st.COLBORD - 10);
  st.BARYC = static_cast<int16_t>(pitch * (5 / pitch) + 5);
  gr.SETCOLOR(gr.GETMAXCOLOR());
  gr.BAR(st.BARXC, st.BARYC, st.BARXC + 2 * st.layout.M, st.BARYC + 2 * st.layout.M);
  st.BARSIZE = capture_image(b, st.Z, st.BARXC, st.BARYC, st.BARXC + 2 * st.layout.M,
                             st.BARYC + 2 * st.layout.M);
  put(b, st.Z, st.BARXC, st.BARYC);
  st.LASTX = 2;
  st.LASTY = 2;
  STYLEMENU(b);
  st.BARXS = pattern_marker_x(st);
  st.BARYS = static_cast<int16_t>(pitch * (st.layout.first_row_middle / pitch) + 5);
  put(b, st.Z, st.BARXS, st.BARYS);
  st.SELPATTERN = 1;
  st.FIELD = state::is_yes(st.MOUSE) ? state::kFocusMouse : state::kFocusColours;
  DHELP(b);
  st.CURX = st.layout.colour_arrow_x;
  st.CURY = arrow_start_y(b);
  st.BARXC = static_cast<int16_t>(st.CURX + arrow_width(b) + 1);
  st.BARYC = st.layout.first_row_middle;
  put(b, st.Z, st.BARXC, st.BARYC);
}

void arrow_to_pattern_menu(state::Book& b) {
  state::State& st = b.st;
  st.PREVX = st.CURX;
  st.PREVY = st.CURY;
  st.CURX = st.layout.pattern_arrow_x;
  st.CURY = arrow_start_y(b);
  st.FIELD = state::kFocusPatterns;
  put(b, st.ARR, st.CURX, st.CURY);
  put(b, st.ARR, st.PREVX, st.PREVY);
}

void arrow_to_colour_menu(state::Book& b) {
  state::State& st = b.st;
  st.PREVX = st.CURX;
  st.PREVY = st.CURY;
  st.FIELD = state::kFocusColours;
  st.CURX = st.layout.colour_arrow_x;
  st.CURY = arrow_start_y(b);
  move_arrow_image(b);
}

void select_colour(state::Book& b) {
  state::State& st = b.st;
  auto& gr = b.gr;
  // The strip takes away the old marker wherever it stood, so no old place is needed.
  const state::Layout& l = st.layout;
  gr.SETFILLSTYLE(SOLIDFILL, 0);
  gr.BAR(l.colour_column - l.colour_strip_width, 0, l.colour_column - 1, l.strip_bottom);
  st.BARXC = static_cast<int16_t>(st.CURX + arrow_width(b) + 1);
  st.BARYC = st.CURY;
  put(b, st.Z, st.BARXC, st.BARYC);
  st.X = st.layout.swatch_x;
  st.Y = st.CURY;
  st.SELCOLOR = static_cast<uint8_t>(gr.GETPIXEL(st.X, st.Y));
  STYLEMENU(b);
}

void select_pattern(state::Book& b) {
  state::State& st = b.st;
  auto& gr = b.gr;
  st.SELPATTERN = static_cast<uint8_t>(st.CURY / st.layout.row_pitch + 1);
  const state::Layout& l = st.layout;
  // On the CGA the strip starts at the marker's own column: one column further left it
  // would take a pixel off the arrow's point, and the arrow's next move would leave that
  // pixel lit behind it.
  gr.SETFILLSTYLE(SOLIDFILL, 0);
  gr.BAR(l.pattern_column - l.pattern_strip_width, 0, l.pattern_column - 1, l.strip_bottom);
  st.BARXS = pattern_marker_x(st);
  st.BARYS = st.CURY;
  put(b, st.Z, st.BARXS, st.BARYS);
}

}  // namespace ui
