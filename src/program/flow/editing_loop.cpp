#include "flow/editing_loop.h"

#include <algorithm>
#include <initializer_list>

#include "colouring/action_log.h"
#include "colouring/cursor.h"
#include "colouring/region_fill.h"
#include "flow/main_loop.h"
#include "mouse/mouse_editing.h"
#include "mouse/mouse_procedures.h"
#include "print/printer_dump.h"
#include "ui/help.h"
#include "ui/menus.h"

namespace flow {
namespace {

namespace keys = platform::keys;

// What the picture focus keeps from one pass of the loop to the next.
struct PictureFocus {
  bool resuming = false;      // the last pass ran the picture branch and kept the focus
  bool cursor_shown = false;  // the cross stands at (CURX, CURY)
};

bool is_one_of(Key key, std::initializer_list<Key> ending) {
  return std::find(ending.begin(), ending.end(), key) != ending.end();
}

Pass finish_question(Book& b) {
  // The child is leaving the picture unsaved: closing the window now ends the run at once.
  b.kb.set_close_key(std::nullopt);
  EXIT1(b);
  if (state::is_yes(b.st.WORKBYTE)) finish_program(b);
  return Pass::ends;
}

void print_picture(Book& b) {
  print::GRAPHPRT(b, static_cast<int16_t>(b.st.layout.BORDER + 2), b.st.layout.BORDER);
}

void read_menu_keys(Book& b, std::initializer_list<Key> ending) {
  do {
    b.st.ANSWER = b.kb.READKEY();
    ui::SELECTSTYLE(b);
  } while (!is_one_of(b.st.ANSWER, ending));
}

// What the colour menu and the pattern menu do differently; their branches are otherwise one.
struct Menu {
  bool colours;       // the colour menu puts its arrow in place as the branch begins
  Key to_other_menu;  // the arrow key that crosses to the other menu
  void (*cross)(Book&);
  void (*select)(Book&);
};

constexpr Menu kColourMenu{true, keys::kRight, ui::arrow_to_pattern_menu, ui::select_colour};
constexpr Menu kPatternMenu{false, keys::kLeft, ui::arrow_to_colour_menu, ui::select_pattern};

// The pattern menu's rows, 0 to 10.
constexpr int16_t kLastPatternRow = 10;

Pass menu_branch(Book& b, const Menu& menu) {
  State& st = b.st;
  st.BARNUMB = menu.colours ? static_cast<int16_t>(st.layout.COLNUMB - 1) : kLastPatternRow;
  if (menu.colours) ui::MOVEARROW(b);
  read_menu_keys(b, {keys::kEnter, keys::kEsc, menu.to_other_menu, keys::kF2, keys::kF10, keys::kF1,
                     keys::kF9});
  // The help window's closing key goes through the steps after it as if it had ended the
  // key reading.
  if (st.ANSWER == keys::kEsc) return finish_question(b);
  if (st.ANSWER == keys::kF1) ui::HELP(b);
  if (st.ANSWER == keys::kF9) print_picture(b);
  if (st.ANSWER == menu.to_other_menu) menu.cross(b);
  if (st.ANSWER == keys::kF2) st.FIELD = state::kFocusPicture;
  if (st.ANSWER == keys::kEnter) menu.select(b);
  st.PREVX = st.CURX;
  st.PREVY = st.CURY;
  return Pass::goes_on;
}

Pass picture_branch(Book& b, PictureFocus& focus) {
  State& st = b.st;
  if (focus.resuming) {
    colouring::picture_focus_resume(b, focus.cursor_shown);
  } else {
    colouring::picture_focus_entry(b);
  }
  focus.resuming = true;
  focus.cursor_shown = true;
  do {
    st.ANSWER = b.kb.READKEY();
    focus.cursor_shown = colouring::picture_key(b, focus.cursor_shown);
    if (st.ANSWER == keys::kEnter) {
      colouring::keyboard_fill(b);
      focus.cursor_shown = true;
    }
  } while (!is_one_of(
      st.ANSWER, {keys::kF2, keys::kF10, keys::kEsc, keys::kF1, keys::kF6, keys::kF5, keys::kF9}));
  if (st.ANSWER == keys::kF6) {
    // The restore leaves CURX, CURY at its last replayed action, but the cursor comes back
    // where the child left it. It is taken off first, so that whatever the restore redraws,
    // the next pass finds it hidden and shows it once.
    const int16_t x = st.CURX;
    const int16_t y = st.CURY;
    if (focus.cursor_shown) colouring::toggle_cursor(b);
    focus.cursor_shown = false;
    colouring::TRESPIC(b);
    st.CURX = x;
    st.CURY = y;
  }
  if (st.ANSWER == keys::kF2) {
    colouring::picture_focus_exit(b);
    focus = PictureFocus{};
  }
  if (st.ANSWER == keys::kEsc) return finish_question(b);
  if (st.ANSWER == keys::kF9) print_picture(b);
  if (st.ANSWER == keys::kF1) ui::HELP(b);
  // The saved picture must not hold the cross.
  if (st.ANSWER == keys::kF10 && focus.cursor_shown) {
    colouring::toggle_cursor(b);
    focus.cursor_shown = false;
  }
  st.PREVX = st.CURX;
  st.PREVY = st.CURY;
  return Pass::goes_on;
}

Pass mouse_branch(Book& b) {
  State& st = b.st;
  mouse::MOUISETEVENTHANDLER(b, state::EV_MOU_ALL, mouse::ASMHAND);
  mouse::MOUSHOWMOUSE(b);
  st.MOUEVENT = 0;
  mouse::forget_presses(b);
  while (!b.kb.KEYPRESSED()) mouse::mouse_pass(b);
  st.ANSWER = b.kb.READKEY();
  if (st.ANSWER == keys::kEsc) {
    mouse::MOUSEEND(b);
    return finish_question(b);
  }
  if (st.ANSWER == keys::kF1) ui::HELP(b);
  if (st.ANSWER == keys::kF6) {
    mouse::HIDEMOUSE(b);
    colouring::TRESPIC(b);
    mouse::MOUSHOWMOUSE(b);
  }
  if (st.ANSWER == keys::kF9) print_picture(b);
  return Pass::goes_on;
}

}  // namespace

Pass run_editing_loop(Book& b) {
  State& st = b.st;
  PictureFocus picture;
  while (st.ANSWER != keys::kF10) {
    Pass outcome = Pass::goes_on;
    switch (st.FIELD) {
      case state::kFocusColours:
        outcome = menu_branch(b, kColourMenu);
        break;
      case state::kFocusPatterns:
        outcome = menu_branch(b, kPatternMenu);
        break;
      case state::kFocusPicture:
        outcome = picture_branch(b, picture);
        break;
      default:
        outcome = mouse_branch(b);
        break;
    }
    if (outcome == Pass::ends) return Pass::ends;
  }
  return Pass::goes_on;
}

}  // namespace flow
