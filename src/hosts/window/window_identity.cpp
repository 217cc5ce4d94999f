#include "window/window_identity.h"

#include <SDL.h>
#include <png.h>

#include <langinfo.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

extern const unsigned char kWindowIconPng[];
extern const std::size_t kWindowIconPng_size;

namespace {

constexpr const char* kTitle = "Colourbook";
constexpr const char* kBilingualTitle = "Colourbook – ספר צביעה";

// X11 sets a title only when the locale's characters can carry it, and the process runs in
// the "C" locale. The user's locale is taken for the title alone: the keyboard's input
// method was opened in "C" and behaves as it was tested only there.
void set_title(SDL_Window* window) {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  const bool utf8 =
      std::setlocale(LC_CTYPE, "") != nullptr && std::string_view(nl_langinfo(CODESET)) == "UTF-8";
  SDL_SetWindowTitle(window, utf8 ? kBilingualTitle : kTitle);
  std::setlocale(LC_CTYPE, previous.c_str());
}

void set_icon(SDL_Window* window) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, kWindowIconPng, kWindowIconPng_size) == 0) return;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return;
  }
  const int width = static_cast<int>(image.width);
  const int height = static_cast<int>(image.height);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32,
                                                         width * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

void set_window_identity(SDL_Window* window) {
  set_title(window);
  set_icon(window);
}

}  // namespace host
