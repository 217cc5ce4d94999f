/*
 * Turns GLib errors into one-line text and works out the reduced size of a picture, for the
 * decoders to share.
 */
#include "mkpic/decoding.h"

#include <algorithm>
#include <cmath>

#include "mkpic/picture_file.h"

namespace mkpic {

struct ErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};

std::string message_of(GError* e) {
  // Owning `e` from the start frees it even if building the string throws; a null `e` is never
  // passed to the deleter.
  std::unique_ptr<GError, ErrorFree> owned(e);
  std::string text = e != nullptr ? e->message : "unknown error";
  for (char& c : text) c = c == '\n' ? ' ' : c;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void fit(double width, double height, int& across, int& down) {
  const double scale = std::min(1.0, kLongestSide / std::max(width, height));
  // The lower bound matters for thin strips: at four times kLongestSide by 1, the height scales to
  // 0.25 and rounds to 0, which becomes 1.
  across = std::clamp(static_cast<int>(std::lround(width * scale)), 1, kLongestSide);
  down = std::clamp(static_cast<int>(std::lround(height * scale)), 1, kLongestSide);
}

std::string too_large(const std::string& name) {
  return name + ": larger than any picture it takes (" + std::to_string(kMostFileBytes >> 20) +
         " MiB)";
}

}  // namespace mkpic
