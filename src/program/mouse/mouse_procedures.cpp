#include "mouse/mouse_procedures.h"

namespace mouse {

using state::EV_MOU_MOVE;
using state::LBITS;
using state::RBITS;

void MOUSHOWMOUSE(state::Book& b) {
  b.mouse.show();
}

void HIDEMOUSE(state::Book& b) {
  b.mouse.hide();
}

void MOUSEEND(state::Book& b) {
  HIDEMOUSE(b);
  b.mouse.reset();
}

void MOUISETEVENTHANDLER(state::Book& b, uint16_t mask, platform::MouseCallback handler) {
  b.mouse.set_event_handler(mask, handler, &b);
}

// The driver calls this from inside the host's poll. HANDBUSY is tested before anything
// else, so an event that arrives while one is being recorded is dropped whole.
void ASMHAND(void* context, uint16_t condition, uint16_t buttons, uint16_t x, uint16_t y) {
  auto& b = *static_cast<state::Book*>(context);
  if (b.st.HANDBUSY != 0) return;
  b.st.HANDBUSY = 1;
  MOUEVHANDLER(b, condition, buttons, x, y);
  b.st.HANDBUSY = 0;
}

void MOUEVHANDLER(state::Book& b, uint16_t condition, uint16_t /*buttons*/, uint16_t x,
                  uint16_t y) {
  auto event = static_cast<uint16_t>(b.st.MOUEVENT);
  event = static_cast<uint16_t>((event & 0xFFFE) | (condition & EV_MOU_MOVE));
  if ((condition & LBITS) != 0)
    event = static_cast<uint16_t>((event & 0xFFF9) | (condition & LBITS));
  if ((condition & RBITS) != 0)
    event = static_cast<uint16_t>((event & 0xFFE7) | (condition & RBITS));
  b.st.MOUEVENT = static_cast<int16_t>(event);
  b.st.MOUX = x;
  b.st.MOUY = y;
}

}  // namespace mouse
