/*
 * Keeps the colouring actions as four-word records in VARE1, with ISAVE at the next free word, and
 * undoes by redrawing. Recording appends a record; restoring redraws the picture, replays the
 * records except the last two and shortens the log to match.
 */
#include "colouring/action_log.h"

#include "colouring/region_fill.h"
#include "files/coloured_picture.h"
#include "files/line_drawing.h"
#include "ui/help.h"
#include "ui/menus.h"

namespace colouring {
namespace {

// ISAVE at or above this leaves no room for another action of four words.
constexpr int16_t kLogFull = 8000;
// The two actions that a restore drops, in words.
constexpr int16_t kUndoneWords = 8;

void replay_action(state::Book& b) {
  state::State& st = b.st;
  const auto code = static_cast<uint8_t>(st.VARE1[st.I + 3]);
  st.CURX = static_cast<int16_t>(2 * st.VARE1[st.I]);
  st.CURY = static_cast<int16_t>(2 * st.VARE1[st.I + 1]);
  st.SELCOLOR = static_cast<uint8_t>(st.VARE1[st.I + 2]);
  if (code == state::kPencilCode) {
    // Not recorded: appending here would move ISAVE, which bounds the replaying loop.
    pencil_dot(b, st.CURX, st.CURY, false);
  } else {
    st.SELPATTERN = code;
    replay_fill(b);
  }
}

}  // namespace

void TSAVEPIC(state::Book& b) {
  state::State& st = b.st;
  // Stands before the check for a full log, so an action that finds no room still marks the
  // picture as changed.
  if (!st.picture_changed) {
    st.picture_changed = true;
    b.kb.set_close_key(platform::keys::kF10);
  }
  if (st.ISAVE >= kLogFull) return;
  auto& log = st.VARE1;
  log[st.ISAVE] = static_cast<uint16_t>(st.CURX / 2);
  log[st.ISAVE + 1] = static_cast<uint16_t>(st.CURY / 2);
  log[st.ISAVE + 2] = st.SELCOLOR;
  log[st.ISAVE + 3] = st.SWDOT == 1 ? state::kPencilCode : st.SELPATTERN;
  st.ISAVE = static_cast<int16_t>(st.ISAVE + 4);
}

void TRESPIC(state::Book& b) {
  state::State& st = b.st;
  b.gr.CLEARDEVICE();
  if (state::is_yes(st.NEWPIC)) {
    files::PICTURE(b);
  } else {
    files::VESPRINTURE(b);
  }
  for (st.I = 1; st.I < st.ISAVE - kUndoneWords; st.I = static_cast<int16_t>(st.I + 4)) {
    replay_action(b);
  }
  ui::COLMENU(b);
  ui::STYLEMENU(b);
  ui::DHELP(b);
  // Lowered only after the loop, whose bound needs the old value. Three actions give 13, so one is
  // replayed and 5 remains; two or fewer give 1, an empty log.
  st.ISAVE = static_cast<int16_t>(st.ISAVE > kUndoneWords ? st.ISAVE - kUndoneWords : 1);
}

}  // namespace colouring
