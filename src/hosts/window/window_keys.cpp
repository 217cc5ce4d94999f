#include <SDL.h>

#include "window/window_host.h"

// The keys the window gives the keyboard: the codes of the special keys, a letter
// key's Latin letter on any layout, other printable keys as their characters.
namespace host {
namespace {

namespace keys = platform::keys;

int special_code(SDL_Scancode code, Uint16 mod) {
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10)
    return keys::kF1 + (code - SDL_SCANCODE_F1);
  const bool keypad_arrows = (mod & KMOD_NUM) == 0;
  switch (code) {
    case SDL_SCANCODE_UP:
      return keys::kUp;
    case SDL_SCANCODE_DOWN:
      return keys::kDown;
    case SDL_SCANCODE_LEFT:
      return keys::kLeft;
    case SDL_SCANCODE_RIGHT:
      return keys::kRight;
    case SDL_SCANCODE_KP_8:
      return keypad_arrows ? keys::kUp : -1;
    case SDL_SCANCODE_KP_2:
      return keypad_arrows ? keys::kDown : -1;
    case SDL_SCANCODE_KP_4:
      return keypad_arrows ? keys::kLeft : -1;
    case SDL_SCANCODE_KP_6:
      return keypad_arrows ? keys::kRight : -1;
    default:
      return -1;
  }
}

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The lower-case Latin letter of a key, 0 for a key that is no letter. On a Latin layout it
// is the letter the layout puts on the key (a German Y, a French M); on a layout whose
// letters are not Latin, such as Hebrew, it is the letter of the key's place.
int latin_letter(const SDL_Keysym& key) {
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) return key.sym;
  const bool ascii = key.sym > 0 && key.sym < 0x80;
  if (!ascii && key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
    return 'a' + (key.scancode - SDL_SCANCODE_A);
  return 0;
}

}  // namespace

void WindowHost::key_down(const SDL_Event& event, platform::Events& events) {
  const SDL_Keysym& key = event.key.keysym;
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  const bool alt = (key.mod & KMOD_ALT) != 0;
  const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
  if (ctrl && (latin_letter(key) == 'c' || key.scancode == SDL_SCANCODE_PAUSE ||
               key.sym == SDLK_PAUSE || key.sym == SDLK_CANCEL)) {
    events.ending = platform::Events::Ending::stop;
    events.exit_code = kBreakExit;
    return;
  }
  if (key.scancode == SDL_SCANCODE_F11 || (alt && enter)) {
    if (event.key.repeat == 0) toggle_fullscreen();
    return;
  }
  if (ctrl || alt) return;
  if (enter) return events.keys.push_back(keys::kEnter);
  if (key.scancode == SDL_SCANCODE_ESCAPE) return events.keys.push_back(keys::kEsc);
  if (const int code = special_code(key.scancode, key.mod); code >= 0) {
    events.keys.push_back(keys::kSpecial);
    events.keys.push_back(static_cast<platform::Key>(code));
    return;
  }
  // Letters come from here, so that Y answers yes on any layout; the rest come as text.
  if (const int letter = latin_letter(key); letter != 0) {
    const bool upper = ((key.mod & KMOD_SHIFT) != 0) != ((key.mod & KMOD_CAPS) != 0);
    events.keys.push_back(static_cast<platform::Key>(upper ? letter - 'a' + 'A' : letter));
  }
}

void WindowHost::text_input(const char* text, platform::Events& events) {
  for (const char* c = text; *c != '\0'; ++c)
    if (*c >= 0x20 && *c <= 0x7e && !is_letter(*c))
      events.keys.push_back(static_cast<platform::Key>(*c));
}

}  // namespace host
