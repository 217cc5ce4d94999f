/*
 * Polls the keyboard and the event bits in MOUEVENT until a key or a left press on a title yields
 * a code.
 */
#include "flow/title_click.h"

#include "mouse/mouse_procedures.h"

namespace flow {
namespace {

// The code of the title at screen pixel (x, y), 0 where there is none.
state::Key title_at(const state::Layout& l, int x, int y) {
  for (const state::TitleBox& box : l.title_boxes) {
    if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom)
      return static_cast<state::Key>(box.code);
  }
  return 0;
}

}  // namespace

state::Key read_code_or_title_click(state::Book& b) {
  state::State& st = b.st;
  mouse::MOUISETEVENTHANDLER(b, state::EV_LEFT_PRESS, mouse::ASMHAND);
  mouse::MOUSHOWMOUSE(b);
  st.MOUEVENT = 0;
  state::Key code = 0;
  while (code == 0) {
    if (b.kb.KEYPRESSED()) {
      // The break accepts even a key of value 0, which the loop condition would take for no
      // answer.
      code = b.kb.READKEY();
      break;
    }
    if ((st.MOUEVENT & state::EV_LEFT_PRESS) == 0) continue;
    // Consumed before the lookup, so a press outside the titles is tried once and waiting resumes.
    st.MOUEVENT = 0;
    code = title_at(st.layout, st.MOUX / st.layout.mouse_x_divisor, st.MOUY);
  }
  mouse::MOUSEEND(b);
  st.MOUEVENT = 0;
  return code;
}

}  // namespace flow
