#include "flow/main_loop.h"

#include <string>

#include "files/coloured_picture.h"
#include "files/line_drawing.h"
#include "flow/editing_loop.h"
#include "flow/title_click.h"
#include "mouse/mouse_procedures.h"
#include "ui/menus.h"
#include "ui/texts.h"
#include "ui/title_lines.h"

namespace flow {
namespace {

std::string_view one_char(const Key& ch) {
  return {reinterpret_cast<const char*>(&ch), 1};
}

void ask_mouse(Book& b) {
  auto& gr = b.gr;
  const int y = gr.GETMAXY() / 2;
  gr.OUTTEXTXY(100, y, ui::texts::kMouseQuestion);
  b.st.MOUSE = b.kb.READKEY();
  gr.OUTTEXTXY(100, y, one_char(b.st.MOUSE));
  gr.CLEARDEVICE();
}

void show_choice_screen(Book& b) {
  auto& gr = b.gr;
  State& st = b.st;
  gr.SETCOLOR(2);
  gr.OUTTEXTXY(gr.GETMAXX() / 2 - 6 * st.layout.IV, 1, ui::texts::kChoiceTitle);
  gr.OUTTEXTXY(200, gr.GETMAXY() - 20, ui::texts::kMakerLine);
  gr.SETCOLOR(gr.GETMAXCOLOR());
  for (size_t k = 1; k <= ui::texts::kTitleLines.size(); ++k) {
    st.KD = static_cast<uint16_t>(st.layout.IV * (k + 1));
    gr.OUTTEXTXY(10, st.KD, ui::title_line(b, k));
  }
  gr.SETTEXTSTYLE(0, 0, 1);
  gr.OUTTEXTXY(10, gr.GETMAXY() - 20, ui::texts::kCodePrompt);
}

void read_picture_code(Book& b) {
  State& st = b.st;
  Key code = state::is_yes(st.MOUSE) ? read_code_or_title_click(b) : b.kb.READKEY();
  if (code >= 'a' && code <= 'z') code = static_cast<Key>(code - 'a' + 'A');
  b.gr.OUTTEXTXY(10, b.gr.GETMAXY() - 20, one_char(code));
  const size_t at = ui::texts::kPictureCodes.find(static_cast<char>(code));
  st.NUM = at == std::string_view::npos ? 0 : static_cast<uint16_t>(at + 1);
  st.FLNM = std::to_string(st.NUM);
}

// Esc ends the pass.
Pass ask_new_picture(Book& b) {
  State& st = b.st;
  const int y = b.gr.GETMAXY() - 10;
  b.gr.OUTTEXTXY(10, y, ui::texts::kNewPictureQuestion);
  b.gr.OUTTEXTXY(10, y, one_char(st.NEWPIC));
  st.WORKBYTE = b.kb.READKEY();
  if (st.WORKBYTE == platform::keys::kEsc) {
    EXIT1(b);
    if (state::is_yes(st.WORKBYTE)) finish_program(b);
    return Pass::ends;
  }
  if (st.WORKBYTE != platform::keys::kEnter) {
    st.NEWPIC = st.WORKBYTE;
    b.gr.OUTTEXTXY(10, y, one_char(st.NEWPIC));
  }
  return Pass::goes_on;
}

// Once the picture being coloured has changed (the first action recorded sets F10 as the close
// key), closing the window or leaving the page comes as F10, so the picture is saved as F10
// saves it; an unchanged picture is left as it is. The pass's end takes the key away.
class LeavingSaves {
 public:
  explicit LeavingSaves(platform::Keyboard& keyboard) : keyboard_(keyboard) {}
  ~LeavingSaves() { keyboard_.set_close_key(std::nullopt); }
  LeavingSaves(const LeavingSaves&) = delete;
  LeavingSaves& operator=(const LeavingSaves&) = delete;

 private:
  platform::Keyboard& keyboard_;
};

// The picture's square is cleared before it is drawn.
void clear_picture_area(Book& b) {
  auto& gr = b.gr;
  const int side = b.st.layout.cleared_side;
  gr.SETCOLOR(0);
  gr.SETFILLSTYLE(platform::SOLIDFILL, 0);
  gr.BAR(1, 1, side, side);
}

// One pass: the questions, the picture, its editing and its saving.
void pass(Book& b) {
  auto& gr = b.gr;
  State& st = b.st;
  st.ERR = false;
  gr.SETCOLOR(gr.GETMAXCOLOR());
  if (st.layout.choice_text_size != 0) gr.SETTEXTSTYLE(0, 0, st.layout.choice_text_size);
  ask_mouse(b);
  show_choice_screen(b);
  read_picture_code(b);
  st.ISAVE = 1;
  st.SWDOT = 0;
  st.picture_changed = false;
  if (ask_new_picture(b) == Pass::ends) return;
  gr.CLEARDEVICE();
  st.FLNAMEPIC = "fl" + st.FLNM + ".pic";
  st.FLNAMECOL = "fl" + st.FLNM + ".col";
  clear_picture_area(b);
  if (state::is_yes(st.NEWPIC)) {
    files::PICTURE(b);
  } else {
    files::VESPRINTURE(b);
  }
  if (st.ERR) return;
  // Which saved picture this pass goes on with, so that a save over any other keeps it aside.
  b.files.continuing(state::is_yes(st.NEWPIC) ? std::string() : st.FLNAMECOL);
  const LeavingSaves leaving_saves(b.kb);
  ui::menu_setup(b);
  st.ANSWER = ' ';
  if (run_editing_loop(b) == Pass::ends) return;
  if (st.FIELD == state::kFocusMouse) mouse::MOUSEEND(b);
  files::WRITECOLPIC(b);
  if (b.kb.close_requested()) finish_program(b);
  gr.CLEARDEVICE();
}

}  // namespace

void GRMODE(Book& b) {
  auto& gr = b.gr;
  State& st = b.st;
  gr.DETECTGRAPH(st.GD, st.GM);
  // The CGA is detected in its two-colour mode; the book uses the four-colour one.
  if (st.GM == 4) st.GM = 0;
  gr.INITGRAPH(st.GD, st.GM, "");
  if (gr.GRAPHRESULT() != 0) state::exit_with(1);
  st.layout = state::layout_for(st.GD);
  gr.SETTEXTSTYLE(0, 0, 1);
  st.CL = static_cast<int16_t>(gr.GETMAXCOLOR());
}

void EXIT1(Book& b) {
  auto& gr = b.gr;
  gr.CLEARDEVICE();
  gr.SETCOLOR(gr.GETMAXCOLOR());
  gr.OUTTEXTXY(20, 20, ui::texts::kFinishQuestion);
  b.st.WORKBYTE = b.kb.READKEY();
  gr.CLEARDEVICE();
}

void finish_program(Book& b) {
  b.st.EOJ = true;
  b.gr.RESTORECRTMODE();
  b.gr.CLOSEGRAPH();
  state::exit_with(0);
}

void main_loop(Book& b) {
  while (!b.st.EOJ) pass(b);
}

}  // namespace flow
