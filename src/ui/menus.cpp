#include "ui/menus.h"

#include "ui/help.h"
#include "ui/texts.h"

namespace ui {
namespace {

using platform::SOLIDFILL;
using platform::XORPUT;

bool vga_layout(const state::State& st) {
  return st.GD == platform::kVgaDriver;
}

int16_t arrow_width(const state::Book& b) {
  return static_cast<int16_t>(b.gr.TEXTWIDTH(texts::kArrow));
}

int16_t colour_arrow_x(const state::State& st) {
  return static_cast<int16_t>(st.M * 5 + st.BORDER);
}

// On the CGA the arrow's image at the pattern menu reaches x 254, so the marker stands as
// close to the bars as it can.
int16_t pattern_marker_x(const state::State& st) {
  return static_cast<int16_t>(st.STYLBORD - (vga_layout(st) ? 10 : 5));
}

// Bottom of the black-out strips: on the CGA they stop above the key hints.
int strip_bottom(const state::State& st) {
  return vga_layout(st) ? st.BORDER : 169;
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
  return static_cast<int16_t>(b.st.M * 5 - b.gr.TEXTHEIGHT(texts::kArrow) / 2);
}

int16_t capture_image(state::Book& b, std::vector<uint8_t>& block, int x1, int y1, int x2, int y2) {
  const unsigned size = b.gr.IMAGESIZE(x1, y1, x2, y2);
  if (block.size() != size) block.resize(size);
  b.gr.GETIMAGE(x1, y1, x2, y2, block);
  return static_cast<int16_t>(size);
}

void COLMENU(state::Book& b) {
  state::State& st = b.st;
  st.X = static_cast<int16_t>(st.M * state::XCOLMIN + st.BORDER);
  st.COLBORD = st.X;
  st.Y = 1;
  for (int colour = 1; colour <= st.COLNUMB; ++colour) {
    b.gr.SETFILLSTYLE(SOLIDFILL, colour);
    b.gr.BAR(st.X, st.Y, st.X + st.M * 10, st.Y + st.M * 10);
    st.Y = static_cast<int16_t>(st.Y + row_pitch(st));
  }
}

void STYLEMENU(state::Book& b) {
  state::State& st = b.st;
  st.X = static_cast<int16_t>(st.M * state::XSTYLMIN + st.BORDER);
  st.STYLBORD = st.X;
  st.Y = 1;
  for (int pattern = 1; pattern <= platform::kLastPattern; ++pattern) {
    b.gr.SETFILLSTYLE(pattern, st.SELCOLOR);
    b.gr.BAR(st.X, st.Y, st.X + st.M * 20, st.Y + st.M * 10);
    st.Y = static_cast<int16_t>(st.Y + row_pitch(st));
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
  const int pitch = row_pitch(st);
  if (st.ANSWER == platform::keys::kUp) {
    if (st.CURY <= st.M * 5) return;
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
  const int pitch = row_pitch(st);
  COLMENU(b);
  st.SELCOLOR = static_cast<uint8_t>(gr.GETPIXEL(st.M * 30 + st.BORDER, st.M * 5));
  // The marker image is made from a square drawn beside the first swatch in the fill style
  // COLMENU leaves, (SOLIDFILL, COLNUMB), then put away again.
  st.BARXC = static_cast<int16_t>(st.COLBORD - 10);
  st.BARYC = static_cast<int16_t>(pitch * (5 / pitch) + 5);
  gr.SETCOLOR(gr.GETMAXCOLOR());
  gr.BAR(st.BARXC, st.BARYC, st.BARXC + 2 * st.M, st.BARYC + 2 * st.M);
  st.BARSIZE = capture_image(b, st.Z, st.BARXC, st.BARYC, st.BARXC + 2 * st.M, st.BARYC + 2 * st.M);
  put(b, st.Z, st.BARXC, st.BARYC);
  st.LASTX = 2;
  st.LASTY = 2;
  STYLEMENU(b);
  st.BARXS = pattern_marker_x(st);
  st.BARYS = static_cast<int16_t>(pitch * ((st.M * 5) / pitch) + 5);
  put(b, st.Z, st.BARXS, st.BARYS);
  st.SELPATTERN = 1;
  st.FIELD = state::is_yes(st.MOUSE) ? state::kFocusMouse : state::kFocusColours;
  DHELP(b);
  st.CURX = colour_arrow_x(st);
  st.CURY = arrow_start_y(b);
  st.BARXC = static_cast<int16_t>(st.CURX + arrow_width(b) + 1);
  st.BARYC = static_cast<int16_t>(st.M * 5);
  put(b, st.Z, st.BARXC, st.BARYC);
}

void arrow_to_pattern_menu(state::Book& b) {
  state::State& st = b.st;
  st.PREVX = st.CURX;
  st.PREVY = st.CURY;
  st.CURX = pattern_arrow_x(st);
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
  st.CURX = colour_arrow_x(st);
  st.CURY = arrow_start_y(b);
  move_arrow_image(b);
}

void select_colour(state::Book& b) {
  state::State& st = b.st;
  auto& gr = b.gr;
  // The strip takes away the old marker wherever it stood, so no old place is needed.
  const int swatches = st.M * state::XCOLMIN + st.BORDER;
  gr.SETFILLSTYLE(SOLIDFILL, 0);
  gr.BAR(swatches - (vga_layout(st) ? 25 : 23), 0, swatches - 1, strip_bottom(st));
  st.BARXC = static_cast<int16_t>(st.CURX + arrow_width(b) + 1);
  st.BARYC = st.CURY;
  put(b, st.Z, st.BARXC, st.BARYC);
  st.X = static_cast<int16_t>(st.M * 30 + st.BORDER);
  st.Y = st.CURY;
  st.SELCOLOR = static_cast<uint8_t>(gr.GETPIXEL(st.X, st.Y));
  STYLEMENU(b);
}

void select_pattern(state::Book& b) {
  state::State& st = b.st;
  auto& gr = b.gr;
  st.SELPATTERN = static_cast<uint8_t>(st.CURY / row_pitch(st) + 1);
  const int bars = st.M * state::XSTYLMIN + st.BORDER;
  // On the CGA the strip starts at the marker's own column: one column further left it
  // would take a pixel off the arrow's point, and the arrow's next move would leave that
  // pixel lit behind it.
  gr.SETFILLSTYLE(SOLIDFILL, 0);
  gr.BAR(bars - (vga_layout(st) ? 20 : 5), 0, bars - 1, strip_bottom(st));
  st.BARXS = pattern_marker_x(st);
  st.BARYS = st.CURY;
  put(b, st.Z, st.BARXS, st.BARYS);
}

}  // namespace ui
