#include "window/window_host.h"

#include <poll.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "signals/ending_signals.h"
#include "window/window_identity.h"

namespace host {
namespace {

namespace mouse_events = platform::mouse_events;

// One display frame: how long a poll that only tests for a key may sleep.
constexpr Uint32 kFrameMs = 16;

}  // namespace

WindowHost::WindowHost(int scale, bool fullscreen)
    : requested_scale_(scale), fullscreen_(fullscreen) {}

// The window is hidden, never destroyed, and SDL is not shut down: the process ends next and
// the window goes with its connection.
WindowHost::~WindowHost() {
  close_screen();
}

bool WindowHost::open_screen(int width, int height) {
  if (connection_.lost()) return false;
  if (window_ != nullptr && width == screen_w_ && height == screen_h_) {
    connection_.show(window_);
    dirty_ = true;
    shown_ = true;
    return true;
  }
  destroy_window();
  if (!video_ready_) {
    // SIGTERM and SIGHUP are the host's own (ending_signals); SDL would take SIGINT too.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A 640 x 480 picture presented only when it changes needs no GPU, and setting up
    // OpenGL costs more start-up time than every present of a session together.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "colourbook: no display: %s\n", SDL_GetError());
      return false;
    }
    // Without a display SDL falls back to a driver that shows nothing and waits by spinning;
    // the user would face a program waiting for keys nobody can type.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || driver != asked)) {
      std::fprintf(stderr, "colourbook: no display (DISPLAY or WAYLAND_DISPLAY is not set)\n");
      SDL_Quit();
      return false;
    }
    video_ready_ = true;
  }
  screen_w_ = width;
  screen_h_ = height;
  shown_w_ = width;
  shown_h_ = width * 3 / 4;  // a 4:3 monitor whatever the mode's resolution
  source_row_.resize(static_cast<size_t>(shown_h_));
  // Nearest row by the row's centre, so every screen row is shown at least once.
  for (int r = 0; r < shown_h_; ++r)
    source_row_[static_cast<size_t>(r)] = (2 * r + 1) * height / (2 * shown_h_);

  const int scale = requested_scale_ != 0 ? requested_scale_ : fitting_scale(0);
  const Uint32 flags = SDL_WINDOW_RESIZABLE | (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window_ = SDL_CreateWindow("Colourbook", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             shown_w_ * scale, shown_h_ * scale, flags);
  if (window_ != nullptr) {
    set_window_identity(window_);
    connection_.watch(window_);
    if (requested_scale_ == 0 && !fullscreen_) fit_to_display();
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
  }
  if (renderer_ != nullptr)
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 shown_w_, shown_h_);
  if (texture_ == nullptr) {
    std::fprintf(stderr, "colourbook: cannot open a window: %s\n", SDL_GetError());
    destroy_window();
    return false;
  }
  SDL_StartTextInput();
  pointer_shown_ = -1;
  last_x_ = last_y_ = -1;
  // The first poll presents the screen; until then the window is black.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  dirty_ = true;
  presented_.forget();
  shown_ = true;
  return true;
}

// The largest scale at which the picture and, once the window is framed, the window
// manager's frame fit the usable area of the display.
int WindowHost::fitting_scale(int display) const {
  SDL_Rect usable{0, 0, shown_w_, shown_h_};
  SDL_GetDisplayUsableBounds(display, &usable);
  int top = 0, left = 0, bottom = 0, right = 0;
  if (window_ == nullptr || SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
    top = left = bottom = right = 0;
  return std::max(
      1, std::min((usable.w - left - right) / shown_w_, (usable.h - top - bottom) / shown_h_));
}

// The window manager tells the frame soon after the window is shown, if it frames it: the
// picture is made smaller when it would not fit with it, and the frame is centred.
void WindowHost::fit_to_display() {
  constexpr int kFrameLooks = 30, kFrameLookMs = 10;
  int top = 0, left = 0, bottom = 0, right = 0;
  for (int look = 0; look < kFrameLooks && top + left + bottom + right == 0; ++look) {
    SDL_Delay(kFrameLookMs);
    SDL_PumpEvents();
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) break;
  }
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  const int scale = fitting_scale(display);
  SDL_Rect usable{0, 0, shown_w_ * scale, shown_h_ * scale};
  SDL_GetDisplayUsableBounds(display, &usable);
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
    top = left = bottom = right = 0;
  const int w = shown_w_ * scale, h = shown_h_ * scale;
  SDL_SetWindowSize(window_, w, h);
  SDL_SetWindowPosition(window_, usable.x + std::max(0, usable.w - w - left - right) / 2 + left,
                        usable.y + std::max(0, usable.h - h - top - bottom) / 2 + top);
}

void WindowHost::close_screen() {
  if (window_ != nullptr && shown_) connection_.hide(window_);
  shown_ = false;
}

// Only a screen opened again in the same run gets a new window.
void WindowHost::destroy_window() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

bool WindowHost::ending() const {
  return ending_signals::requested() || connection_.lost();
}

platform::Events WindowHost::poll(const platform::Screen& screen, platform::Wait wait) {
  platform::Events events;
  if (ending()) {
    events.ending = platform::Events::Ending::close_requested;
    return events;
  }
  if (!shown_) {
    sleep_until_input(static_cast<int>(kFrameMs));  // only a signal can come
    return events;
  }
  sync_pointer(screen.pointer_visible);
  present_if_changed(screen);
  if (!input_waiting()) {
    sleep_until_input(wait == platform::Wait::for_event ? -1 : static_cast<int>(kFrameMs));
  }
  SDL_Event event;
  while (!connection_.lost() && SDL_PollEvent(&event)) {
    if (handle(event, events)) break;
  }
  if (events.ending == platform::Events::Ending::none && ending()) {
    events.ending = platform::Events::Ending::close_requested;
  }
  if (dirty_ && !connection_.lost()) present(screen);
  return events;
}

bool WindowHost::hold(const platform::Screen& screen, int ms) {
  if (!shown_ || connection_.lost()) return connection_.lost();
  present(screen);
  const Uint64 until = SDL_GetTicks64() + static_cast<Uint64>(ms);
  for (Uint64 now = SDL_GetTicks64(); now < until && !ending(); now = SDL_GetTicks64()) {
    if (!input_waiting()) sleep_until_input(static_cast<int>(until - now));
    SDL_Event event;
    while (!connection_.lost() && SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_QUIT:
          return true;
        case SDL_MOUSEBUTTONDOWN:
          return false;
        case SDL_KEYDOWN:
          if (event.key.repeat == 0) return false;
          break;
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_CLOSE) return true;
          dirty_ = true;
          break;
        default:
          break;
      }
    }
    if (dirty_ && !connection_.lost()) present(screen);
  }
  return ending();
}

bool WindowHost::input_waiting() {
  SDL_PumpEvents();
  return connection_.lost() || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

// SDL's own wait cannot be woken by a signal, and wakes itself through a second display
// connection that nothing watches for loss; the host sleeps in poll(2) instead. The pump just
// before has read everything the connection had, so its descriptor is readable again only
// for what arrives next.
void WindowHost::sleep_until_input(int timeout_ms) {
  if (!shown_ || connection_.descriptor() >= 0) {
    pollfd watched[2] = {{ending_signals::descriptor(), POLLIN, 0},
                         {connection_.descriptor(), POLLIN, 0}};
    ::poll(watched, shown_ ? 2 : 1, timeout_ms);
    return;
  }
  // FIXME: with a display that is not X11 the wait looks for a signal ten times a second;
  // waiting on that display's own descriptor would make it sleep.
  constexpr int kSignalLookMs = 100;
  SDL_WaitEventTimeout(nullptr,
                       timeout_ms < 0 ? kSignalLookMs : std::min(timeout_ms, kSignalLookMs));
}

bool WindowHost::handle(const SDL_Event& event, platform::Events& events) {
  switch (event.type) {
    case SDL_QUIT:
      events.ending = platform::Events::Ending::close_requested;
      return true;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        events.ending = platform::Events::Ending::close_requested;
        return true;
      }
      dirty_ = true;
      return false;
    case SDL_KEYDOWN:
      key_down(event, events);
      return events.ending != platform::Events::Ending::none;
    case SDL_TEXTINPUT:
      text_input(event.text.text, events);
      return false;
    case SDL_MOUSEMOTION:
      events.mouse = mouse_event(mouse_events::kMove, event.motion.x, event.motion.y);
      return events.mouse.has_value();
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (event.button.button == SDL_BUTTON_LEFT)
        events.mouse = mouse_event(down ? mouse_events::kLeftPress : mouse_events::kLeftRelease,
                                   event.button.x, event.button.y);
      if (event.button.button == SDL_BUTTON_RIGHT)
        events.mouse = mouse_event(down ? mouse_events::kRightPress : mouse_events::kRightRelease,
                                   event.button.x, event.button.y);
      return events.mouse.has_value();
    }
    default:
      return false;
  }
}

std::optional<platform::MouseEvent> WindowHost::mouse_event(uint16_t condition, int window_x,
                                                            int window_y) {
  int window_w = 1, window_h = 1, output_w = 1, output_h = 1;
  SDL_GetWindowSize(window_, &window_w, &window_h);
  SDL_GetRendererOutputSize(renderer_, &output_w, &output_h);
  const Place place = picture_place();
  // Window points to output pixels (they differ on a high-density display), then to the
  // texture, then to the screen row the texture row shows.
  const long long ox = static_cast<long long>(window_x) * output_w / window_w - place.x;
  const long long oy = static_cast<long long>(window_y) * output_h / window_h - place.y;
  const int tx = static_cast<int>(std::clamp(ox * shown_w_ / place.w, 0LL, shown_w_ - 1LL));
  const int ty = static_cast<int>(std::clamp(oy * shown_h_ / place.h, 0LL, shown_h_ - 1LL));
  const int x = tx * screen_w_ / shown_w_;
  const int y = source_row_[static_cast<size_t>(ty)];
  const bool moved = x != last_x_ || y != last_y_;
  if (condition == mouse_events::kMove && !moved) return std::nullopt;
  if (moved) condition |= mouse_events::kMove;
  last_x_ = x;
  last_y_ = y;
  return platform::MouseEvent{condition, x, y};
}

WindowHost::Place WindowHost::picture_place() const {
  int out_w = shown_w_, out_h = shown_h_;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  const int scale = std::min(out_w / shown_w_, out_h / shown_h_);
  if (scale >= 1) {
    const int w = shown_w_ * scale, h = shown_h_ * scale;
    return {(out_w - w) / 2, (out_h - h) / 2, w, h};
  }
  // A window smaller than the screen: the largest 4:3 picture that fits.
  const int w = std::max(1, std::min(out_w, out_h * shown_w_ / shown_h_));
  const int h = std::max(1, w * shown_h_ / shown_w_);
  return {(out_w - w) / 2, (out_h - h) / 2, w, h};
}

void WindowHost::present_if_changed(const platform::Screen& screen) {
  if (dirty_ || presented_.changed(screen)) present(screen);
}

void WindowHost::present(const platform::Screen& screen) {
  presented_.remember(screen);
  const auto palette = screen.palette;
  for (size_t i = 0; i < palette.size() && i < colours_.size(); ++i)
    colours_[i] = 0xff000000u | (Uint32{palette[i].r} << 16) | (Uint32{palette[i].g} << 8) |
                  Uint32{palette[i].b};
  void* texels = nullptr;
  int pitch = 0;
  if (screen.width == screen_w_ && screen.height == screen_h_ &&
      screen.pixels.size() >= static_cast<size_t>(screen_w_) * static_cast<size_t>(screen_h_) &&
      SDL_LockTexture(texture_, nullptr, &texels, &pitch) == 0) {
    const uint8_t* pixels = screen.pixels.data();
    for (int r = 0; r < shown_h_; ++r) {
      const uint8_t* src = pixels + static_cast<size_t>(source_row_[static_cast<size_t>(r)]) *
                                        static_cast<size_t>(screen_w_);
      auto* dst = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(texels) +
                                            static_cast<ptrdiff_t>(r) * pitch);
      for (int x = 0; x < shown_w_; ++x) dst[x] = colours_[src[x]];
    }
    SDL_UnlockTexture(texture_);
  }
  const Place place = picture_place();
  const SDL_Rect dst{place.x, place.y, place.w, place.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
  dirty_ = false;
}

void WindowHost::sync_pointer(bool visible) {
  const int shown = visible ? 1 : 0;
  if (shown == pointer_shown_) return;
  SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
  pointer_shown_ = shown;
}

void WindowHost::toggle_fullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  dirty_ = true;
}

}  // namespace host
