#pragma once

#include <glib-object.h>

#include <memory>
#include <string>

// What the picture decoders share: GLib's objects and errors, the size a picture is brought
// down to, and the messages they give.
namespace mkpic {

template <typename T>
struct GObjectFree {
  void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using Owned = std::unique_ptr<T, GObjectFree<T>>;

// The library's message on one line (some end in a newline or hold several); frees `e`.
std::string message_of(GError* e);

// Fits width x height into kLongestSide on its longest side, never enlarging.
void fit(double width, double height, int& across, int& down);

std::string too_large(const std::string& name);

}  // namespace mkpic
