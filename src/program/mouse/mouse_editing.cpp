#include "mouse/mouse_editing.h"

#include "colouring/action_log.h"
#include "colouring/region_fill.h"
#include "mouse/mouse_procedures.h"
#include "ui/menus.h"

namespace mouse {
namespace {

using state::Book;
using state::Presses;
using state::State;

// The grid row of GRY in both menus, counted from 0.
int menu_row(const State& st) {
  return st.GRY / st.layout.row_pitch;
}

int16_t marker_y(const State& st) {
  return static_cast<int16_t>(menu_row(st) * st.layout.row_pitch + 5);
}

// The point of a button's actions, from the latest event the call-back recorded.
void take_point(State& st) {
  st.GRX = static_cast<uint16_t>(st.MOUX / st.layout.mouse_x_divisor);
  st.GRY = static_cast<uint16_t>(st.MOUY + 1);
}

bool in_picture(const State& st) {
  return st.GRX <= st.layout.BORDER && st.GRY <= st.layout.BORDER;
}

bool in_column(const State& st, int16_t min_factor, int16_t max_factor) {
  const state::Layout& l = st.layout;
  return st.GRX >= l.M * min_factor + l.BORDER && st.GRX <= l.M * max_factor + l.BORDER;
}

// A fill of the held left button at a point it has not painted yet.
void left_press_fill(Book& b) {
  State& st = b.st;
  Presses& press = st.presses;
  if (!press.left_held) {
    press.left_held = true;
    press.left_painted.reset(b.gr.width(), b.gr.height());
  }
  if (press.left_painted.contains(st.GRX, st.GRY)) return;
  // The point itself counts too: a fill that painted nothing would otherwise be recorded on
  // every pass.
  press.left_painted.add(st.GRX, st.GRY);
  MOUPICTURE(b, &press.left_painted);
}

bool repeats_last_dot(State& st) {
  Presses& press = st.presses;
  const bool repeat = press.right_held && press.dot_x == st.GRX && press.dot_y == st.GRY;
  press.right_held = true;
  press.dot_x = st.GRX;
  press.dot_y = st.GRY;
  return repeat;
}

void mouse_dot(Book& b) {
  State& st = b.st;
  if (repeats_last_dot(st)) return;
  HIDEMOUSE(b);
  st.CURX = static_cast<int16_t>(st.GRX);
  st.CURY = static_cast<int16_t>(st.GRY);
  colouring::pencil_dot(b, st.CURX, st.CURY, true);
  MOUSHOWMOUSE(b);
}

}  // namespace

// Nothing here waits for a left-button event: keys and the right button are served from
// the first pass after an entry, and a declared mouse that never reports leaves the
// keyboard working.
void mouse_pass(Book& b) {
  State& st = b.st;
  if ((st.MOUEVENT & state::EV_LEFT_PRESS) != 0) {
    take_point(st);
    if (in_picture(st)) left_press_fill(b);
    // The fill has moved GRX to its stop pixel; the column tests look at that value.
    if (in_column(st, state::XCOLMIN, state::XCOLMAX)) MOUCOLOR(b);
    if (in_column(st, state::XSTYLMIN, state::XSTYLMAX)) MOUSTYLE(b);
  } else {
    st.presses.left_held = false;
  }
  if ((st.MOUEVENT & state::EV_RIGHT_PRESS) != 0) {
    take_point(st);
    if (in_picture(st)) mouse_dot(b);
  } else {
    st.presses.right_held = false;
  }
}

void forget_presses(Book& b) {
  b.st.presses.left_held = false;
  b.st.presses.right_held = false;
}

void MOUPICTURE(Book& b, platform::PixelSet* painted) {
  State& st = b.st;
  HIDEMOUSE(b);
  st.CURX = static_cast<int16_t>(st.GRX);
  st.CURY = static_cast<int16_t>(st.GRY);
  st.SWDOT = 0;
  colouring::TSAVEPIC(b);
  st.GRX = static_cast<uint16_t>(colouring::point_fill(b, st.GRX, st.GRY, 2, painted));
  MOUSHOWMOUSE(b);
}

void MOUCOLOR(Book& b) {
  State& st = b.st;
  auto& gr = b.gr;
  // Below the swatches the column holds the CGA key hints: no colour to take there, and a
  // marker placed so low would stand below the strip that removes markers.
  if (menu_row(st) >= st.layout.COLNUMB) return;
  if (gr.GETPIXEL(st.GRX, st.GRY) == 0) return;
  HIDEMOUSE(b);
  gr.SETFILLSTYLE(platform::SOLIDFILL, 0);
  gr.BAR(st.layout.BORDER + 5, 0, st.layout.colour_column - 1, st.layout.strip_bottom);
  st.BARXC = static_cast<int16_t>(st.COLBORD - 10);
  st.BARYC = marker_y(st);
  gr.PUTIMAGE(st.BARXC, st.BARYC, st.Z, platform::XORPUT);
  const int colour = gr.GETPIXEL(st.GRX, st.GRY);
  if (colour != 0) st.SELCOLOR = static_cast<uint8_t>(colour);
  ui::STYLEMENU(b);
  MOUSHOWMOUSE(b);
}

void MOUSTYLE(Book& b) {
  State& st = b.st;
  auto& gr = b.gr;
  // Below the last bar lies no pattern, only the key hints: a pattern number there would
  // be one the fill style refuses, and the marker would stand below its strip.
  if (menu_row(st) > platform::kLastPattern - 1) return;
  HIDEMOUSE(b);
  gr.SETFILLSTYLE(platform::SOLIDFILL, 0);
  gr.BAR(st.layout.pattern_column - 20, 0, st.layout.pattern_column - 1, st.layout.strip_bottom);
  st.BARXS = static_cast<int16_t>(st.STYLBORD - 10);
  st.BARYS = marker_y(st);
  gr.PUTIMAGE(st.BARXS, st.BARYS, st.Z, platform::XORPUT);
  st.SELPATTERN = static_cast<uint8_t>(menu_row(st) + 1);
  MOUSHOWMOUSE(b);
}

}  // namespace mouse
