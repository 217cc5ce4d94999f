#include "colouring/cursor.h"

#include "colouring/region_fill.h"
#include "ui/menus.h"

namespace colouring {
namespace {

namespace keys = platform::keys;

// Keys after which the cursor stays hidden: the 0x00 of a special key, whose code follows;
// Enter, whose fill looks at the picture without the cross; Esc, which leaves the picture.
bool leaves_cursor_hidden(state::Key key) {
  return key == keys::kSpecial || key == keys::kEnter || key == keys::kEsc;
}

}  // namespace

void toggle_cursor(state::Book& b) {
  b.gr.PUTIMAGE(b.st.CURX, b.st.CURY, b.st.SAUCER, platform::XORPUT);
}

void CRTCURSOR(state::Book& b) {
  state::State& st = b.st;
  auto& gr = b.gr;
  st.CURX = static_cast<int16_t>(gr.GETMAXX() - 10);
  st.CURY = static_cast<int16_t>(gr.GETMAXY() - 5);
  gr.SETCOLOR(gr.GETMAXCOLOR());
  gr.LINE(st.CURX + 1, st.CURY, st.CURX + 1, st.CURY + 2);
  gr.LINE(st.CURX, st.CURY + 1, st.CURX + 2, st.CURY + 1);
  st.SIZE = ui::capture_image(b, st.SAUCER, st.CURX, st.CURY, st.CURX + 2, st.CURY + 2);
}

void MOVEPOINT(state::Book& b) {
  state::State& st = b.st;
  int16_t x = st.CURX;
  int16_t y = st.CURY;
  st.LENC = st.SPEED_SW == 0 ? 1 : 10;
  const int16_t step = st.LENC;
  // A step that would pass a limit is not taken at all.
  switch (st.ANSWER) {
    case keys::kF3:
      st.SPEED_SW = st.SPEED_SW == 1 ? 0 : 1;
      break;
    case keys::kF4:
      pencil_dot(b, x, y, true);
      break;
    case keys::kUp:
      if (y > step) y = static_cast<int16_t>(y - step);
      break;
    case keys::kDown:
      if (y < st.layout.BORDER + 1 - step) y = static_cast<int16_t>(y + step);
      break;
    case keys::kLeft:
      if (x > step) x = static_cast<int16_t>(x - step);
      break;
    case keys::kRight:
      if (x < st.layout.BORDER - step) x = static_cast<int16_t>(x + step);
      break;
    default:
      break;
  }
  st.CURX = x;
  st.CURY = y;
  toggle_cursor(b);
}

void picture_focus_entry(state::Book& b) {
  state::State& st = b.st;
  b.gr.PUTIMAGE(st.PREVX, st.PREVY, st.ARR, platform::XORPUT);
  CRTCURSOR(b);
  st.CURX = st.LASTX;
  st.CURY = st.LASTY;
  toggle_cursor(b);
}

void picture_focus_exit(state::Book& b) {
  state::State& st = b.st;
  st.PREVX = st.CURX;
  st.PREVY = st.CURY;
  st.LASTX = st.CURX;
  st.LASTY = st.CURY;
  st.FIELD = state::kFocusPatterns;
  st.CURX = st.layout.pattern_arrow_x;
  st.CURY = ui::arrow_start_y(b);
  b.gr.PUTIMAGE(st.CURX, st.CURY, st.ARR, platform::XORPUT);
  b.gr.PUTIMAGE(st.PREVX, st.PREVY, st.SAUCER, platform::XORPUT);
}

bool picture_key(state::Book& b, bool shown) {
  const bool shown_after = !leaves_cursor_hidden(b.st.ANSWER);
  // MOVEPOINT inverts the cursor once; when that would leave it the wrong way, the read
  // stands in for the missing half of the pair.
  if (shown == shown_after) toggle_cursor(b);
  MOVEPOINT(b);
  return shown_after;
}

void picture_focus_resume(state::Book& b, bool shown) {
  if (shown) return;
  // The restore has cleared the screen and the template with it.
  state::State& st = b.st;
  const int16_t x = st.CURX;
  const int16_t y = st.CURY;
  CRTCURSOR(b);
  st.CURX = x;
  st.CURY = y;
  toggle_cursor(b);
}

}  // namespace colouring
