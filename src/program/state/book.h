#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "state/layout.h"

namespace state {

using platform::Key;

// Ends the program with this exit code, wherever it must stop.
[[noreturn]] inline void exit_with(int code) {
  throw platform::Exit{code};
}

inline bool is_yes(Key answer) {
  return answer == 'Y' || answer == 'y';
}

// The focus of the editing loop.
inline constexpr Key kFocusColours = 'C';
inline constexpr Key kFocusPatterns = 'S';
inline constexpr Key kFocusPicture = 'P';
inline constexpr Key kFocusMouse = 'M';

// The mouse driver's condition bits, under the names the mouse procedures use.
namespace events = platform::mouse_events;
inline constexpr int16_t EV_MOU_MOVE = events::kMove, EV_LEFT_PRESS = events::kLeftPress,
                         EV_LEFT_REL = events::kLeftRelease, EV_RIGHT_PRESS = events::kRightPress,
                         EV_RIGHT_REL = events::kRightRelease,
                         EV_MOU_ALL = EV_MOU_MOVE | EV_LEFT_PRESS | EV_LEFT_REL | EV_RIGHT_PRESS |
                                      EV_RIGHT_REL,
                         LBITS = EV_LEFT_PRESS | EV_LEFT_REL, RBITS = EV_RIGHT_PRESS | EV_RIGHT_REL;
inline constexpr uint16_t kPencilCode = 99;
inline constexpr int kLogWords = 8008;
inline constexpr int kFileBuffer = 12000;

// What the buttons' current presses have done. A held button repeats its action on every
// pass of the mouse loop; a repeat on what the same press already did is skipped, since a
// fill started inside its own pattern would take the pattern for the region's outline.
struct Presses {
  bool left_held = false;
  platform::PixelSet left_painted;  // what this left press's fills painted, and their points
  bool right_held = false;
  uint16_t dot_x = 0, dot_y = 0;  // this right press's last dot
};

// Everything the program remembers during one run, under the names every procedure uses.
// Arrays are indexed from 1, as the procedures count; element 0 is unused.
struct State {
  // Graphics device.
  int16_t GD = 0, GM = 0, CL = 0;
  // The display's layout, chosen with the graphics mode.
  Layout layout = kVgaLayout;
  int16_t COLBORD = 0, STYLBORD = 0;
  // Picture choice, files and flow.
  uint16_t NUM = 0;
  std::string FLNM, FLNAMEPIC, FLNAMECOL;
  Key MOUSE = ' ', NEWPIC = ' ', WORKBYTE = ' ';
  bool ERR = false;
  uint16_t ERR1 = 0;
  bool EOJ = false;
  uint16_t KD = 0;
  // Selection and focus.
  uint8_t SELCOLOR = 1, SELPATTERN = 1;
  Key FIELD = kFocusColours, ANSWER = ' ';
  // Positions.
  int16_t CURX = 0, CURY = 0, PREVX = 0, PREVY = 0, LASTX = 2, LASTY = 2, X = 0, Y = 0;
  // Menu markers and arrow: one block each for the whole run.
  std::vector<uint8_t> Z, ARR;
  int16_t BARSIZE = 0, BARXC = 0, BARYC = 0, BARXS = 0, BARYS = 0, ARRSIZE = 0, BARNUMB = 0;
  // Picture cursor.
  std::vector<uint8_t> SAUCER;
  int16_t SIZE = 0, SPEED_SW = 0, LENC = 1;
  // Help window: the block lives only during one HELP.
  std::vector<uint8_t> Q;
  uint32_t SIZESCR = 0;  // a byte a pixel: the help window passes 16 bits
  // Fill and action log.
  int16_t ORGCOL = 0;
  uint8_t BORDERCOLOR = 0;
  std::array<uint16_t, kLogWords + 1> VARE1{};
  int16_t ISAVE = 1, SWDOT = 0, I = 0;
  // Picture files.
  std::array<uint8_t, kFileBuffer + 1> VAREA{};
  int16_t NMBREC = 0, NMBBYTE = 0, S = 64;
  // The frame colour until a line drawing sets it: never 0, which would not stop a fill.
  int16_t COLORF = 3;
  uint8_t DEFCOLOR = 0, CURCOLOR = 0;
  // Mouse: the event state is written only by the call-back.
  int16_t MOUEVENT = 0;
  uint16_t MOUX = 0, MOUY = 0, GRX = 0, GRY = 0;
  uint8_t HANDBUSY = 0;
  Presses presses;
  // An action was recorded since the picture was opened: only then does leaving the book
  // (closing the window, a signal, hiding the page) save it.
  bool picture_changed = false;
};

// One run of the program: its devices and its state.
struct Book {
  explicit Book(platform::Pc& pc)
      : gr(pc.graphics), kb(pc.keyboard), mouse(pc.mouse), lst(pc.printer), files(pc.files) {}

  platform::Graphics& gr;
  platform::Keyboard& kb;
  platform::MouseDriver& mouse;
  platform::PrinterStream& lst;
  platform::Files& files;
  State st;
};

}  // namespace state
