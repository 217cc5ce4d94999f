#include "colouring/region_fill.h"

#include "colouring/action_log.h"

namespace colouring {
namespace {

// Steps after the point's colour is known: the scan to the right, the boundary colour, the
// fill style and the flood from `seed_offset` left of the stop pixel. Returns the column
// where the scan stopped. A scan that finds no other colour before the screen's last column
// stops there and fills nothing: a flood bounded by the point's own colour would run over
// the outlines it was meant to stay inside.
int scan_and_flood(state::Book& b, int x, int y, int seed_offset,
                   platform::PixelSet* painted = nullptr) {
  state::State& st = b.st;
  auto& gr = b.gr;
  const int last_column = gr.GETMAXX();
  int stop = x;
  while (stop < last_column && gr.GETPIXEL(stop, y) == st.ORGCOL) ++stop;
  st.BORDERCOLOR = static_cast<uint8_t>(gr.GETPIXEL(stop, y));
  gr.SETFILLSTYLE(st.SELPATTERN, st.SELCOLOR);
  if (st.BORDERCOLOR != st.ORGCOL) gr.FLOODFILL(stop - seed_offset, y, st.BORDERCOLOR, painted);
  return stop;
}

void read_point_colour(state::Book& b, int x, int y) {
  b.st.ORGCOL = static_cast<int16_t>(b.gr.GETPIXEL(x, y));
}

}  // namespace

void keyboard_fill(state::Book& b) {
  state::State& st = b.st;
  st.PREVX = st.CURX;
  st.PREVY = st.CURY;
  st.SWDOT = 0;
  read_point_colour(b, st.CURX, st.CURY);
  TSAVEPIC(b);
  st.CURX = static_cast<int16_t>(scan_and_flood(b, st.CURX, st.CURY, 1));
  b.gr.PUTIMAGE(st.PREVX, st.PREVY, st.SAUCER, platform::XORPUT);
  st.CURX = st.PREVX;
  st.CURY = st.PREVY;
}

int point_fill(state::Book& b, int x, int y, int seed_offset, platform::PixelSet* painted) {
  read_point_colour(b, x, y);
  return scan_and_flood(b, x, y, seed_offset, painted);
}

void replay_fill(state::Book& b) {
  state::State& st = b.st;
  read_point_colour(b, st.CURX, st.CURY);
  st.CURX = static_cast<int16_t>(scan_and_flood(b, st.CURX, st.CURY, 1));
}

void pencil_dot(state::Book& b, int16_t x, int16_t y, bool recorded) {
  state::State& st = b.st;
  if (recorded) {
    st.SWDOT = 1;
    TSAVEPIC(b);
    st.SWDOT = 0;
  }
  auto& gr = b.gr;
  gr.PUTPIXEL(x, y, st.SELCOLOR);
  gr.PUTPIXEL(x, y - 1, st.SELCOLOR);
  gr.PUTPIXEL(x - 1, y - 1, st.SELCOLOR);
  gr.PUTPIXEL(x - 1, y, st.SELCOLOR);
}

}  // namespace colouring
