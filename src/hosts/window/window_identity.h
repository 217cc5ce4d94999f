#pragma once

struct SDL_Window;

namespace host {

// Gives the window the book's title and icon (built into the program), as a task bar or a
// window list shows them. The title is in English and Hebrew where the locale can carry
// Hebrew, in English alone elsewhere. A window manager that shows no icons, or an icon that
// cannot be decoded, leaves the window without one.
void set_window_identity(SDL_Window* window);

}  // namespace host
