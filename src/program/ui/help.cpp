/*
 * Draws the key hints and a help window that leaves the picture beneath it intact. FIELD picks the
 * wording of both: with the mouse focus, the F2 hint is left out and the mouse text is shown. HELP
 * saves the covered pixels in Q before drawing and puts them back after a key.
 */
#include "ui/help.h"

#include <span>
#include <string_view>
#include <vector>

#include "ui/texts.h"

namespace ui {
namespace {

// The help window's rectangle, the same in both layouts.
constexpr int kRight = 250;
// The keyboard text's 14th line starts at y 10 + 13 * 10 = 140; one more would start on the frame.
constexpr int kBottom = 150;

std::span<const std::string_view> help_lines(const state::State& st) {
  if (st.FIELD == state::kFocusMouse) return texts::kMouseHelp;
  return texts::kKeyboardHelp;
}

}  // namespace

void DHELP(state::Book& b) {
  const state::State& st = b.st;
  auto& gr = b.gr;
  const bool keyboard = st.FIELD != state::kFocusMouse;
  const state::Layout& l = st.layout;
  const int x = l.hints_x;
  if (l.hints_framed) {
    gr.RECTANGLE(l.pattern_column, l.M * 170, gr.GETMAXX(), l.BORDER);
    gr.MOVETO(x, l.M * 170 + 2);
    gr.OUTTEXT(texts::kHintHelpVga);
    gr.OUTTEXTXY(x, l.M * 180, texts::kHintExitVga);
    if (keyboard) gr.OUTTEXTXY(x, l.M * 190, texts::kHintFocusVga);
  } else {
    gr.OUTTEXTXY(x, l.M * 170, texts::kHintHelpCga);
    gr.OUTTEXTXY(x, l.M * 180, texts::kHintExitCga);
    if (keyboard) gr.OUTTEXTXY(x, l.M * 190, texts::kHintFocusCga);
  }
}

void HELP(state::Book& b) {
  state::State& st = b.st;
  auto& gr = b.gr;
  const unsigned size = gr.IMAGESIZE(0, 0, kRight, kBottom);
  st.SIZESCR = size;
  st.Q = std::vector<uint8_t>(size);
  gr.GETIMAGE(0, 0, kRight, kBottom, st.Q);
  gr.SETFILLSTYLE(platform::SOLIDFILL, 0);
  gr.BAR(0, 0, kRight, kBottom);
  gr.SETCOLOR(gr.GETMAXCOLOR());
  gr.RECTANGLE(0, 0, kRight, kBottom);
  int y = 10;
  for (const std::string_view line : help_lines(st)) {
    gr.OUTTEXTXY(9, y, line);
    y += 10;
  }
  st.ANSWER = b.kb.READKEY();
  // The window's solid fill in colour 0 would otherwise stay current.
  gr.SETFILLSTYLE(st.SELPATTERN, st.SELCOLOR);
  gr.PUTIMAGE(0, 0, st.Q, platform::COPYPUT);
  // Swapping with an empty vector releases the memory; clear() would keep the capacity.
  std::vector<uint8_t>().swap(st.Q);
}

}  // namespace ui
