#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/host.h"
#include "platform/presented_frame.h"
#include "window/display_connection.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace host {

// Exit code of Ctrl+C and Ctrl+Break in the window, as a DOS program ended by Ctrl-Break.
inline constexpr int kBreakExit = 255;

// The host of an interactive run: an SDL2 window showing the screen at an integer scale
// (a 320 x 200 screen at 4:3), live keyboard and mouse. The window opens with the graphics
// mode. A poll presents the screen first if its pixels or palette differ from the frame
// shown, then gives every waiting key and at most one mouse event, so a press and a release
// never meet in one poll. With nothing waiting it sleeps on the display connection and the
// ending signals, for ever or for one frame as asked. SIGTERM, SIGHUP and the display going
// away end a poll as a closed window does; after the display has gone nothing is shown again.
class WindowHost : public platform::Host {
 public:
  // scale 0: the largest whose window, with the window manager's frame, fits the usable
  // area of the display it opens on.
  WindowHost(int scale, bool fullscreen);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  bool open_screen(int width, int height) override;
  // Hides the window: see the destructor for why it stays.
  void close_screen() override;
  platform::Events poll(const platform::Screen& screen, platform::Wait wait) override;

  // Called by the top of the run to let the family see what went wrong: presents `screen`
  // and keeps it up for `ms` milliseconds or until a key or a button is pressed, the window
  // is closed or an ending signal comes. Nothing when no window is shown or the display has
  // gone. True when the run is to end: the window was closed, a signal came, the display went.
  bool hold(const platform::Screen& screen, int ms);

 private:
  struct Place {
    int x, y, w, h;
  };

  void destroy_window();
  int fitting_scale(int display) const;
  void fit_to_display();
  // True when an event waits in SDL's queue, after taking what the display has sent.
  bool input_waiting();
  // Sleeps until the display sends something, an ending signal comes or `timeout_ms`
  // passes (-1: no limit).
  void sleep_until_input(int timeout_ms);
  bool ending() const;
  void present_if_changed(const platform::Screen& screen);

  // Adds the event to `events`; true when the poll ends with it (a mouse event, an ending).
  bool handle(const SDL_Event& event, platform::Events& events);
  void key_down(const SDL_Event& event, platform::Events& events);
  static void text_input(const char* text, platform::Events& events);
  std::optional<platform::MouseEvent> mouse_event(uint16_t condition, int window_x, int window_y);
  void present(const platform::Screen& screen);
  Place picture_place() const;
  void sync_pointer(bool visible);
  void toggle_fullscreen();

  int requested_scale_;
  bool fullscreen_;
  bool video_ready_ = false;
  SDL_Window* window_ = nullptr;
  bool shown_ = false;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int screen_w_ = 0, screen_h_ = 0;      // the emulated screen
  int shown_w_ = 0, shown_h_ = 0;        // the texture: the screen at 4:3
  std::vector<int> source_row_;          // texture row -> screen row
  std::array<uint32_t, 256> colours_{};  // colour number -> ARGB
  platform::PresentedFrame presented_;
  bool dirty_ = true;  // the window itself needs drawing again (exposed, resized)
  DisplayConnection connection_;
  int pointer_shown_ = -1;
  int last_x_ = -1, last_y_ = -1;  // the screen pixel of the last reported position
};

}  // namespace host
