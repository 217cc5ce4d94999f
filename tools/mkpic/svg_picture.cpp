#include "mkpic/svg_picture.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <librsvg/rsvg.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "mkpic/decoding.h"
#include "mkpic/picture_file.h"

namespace mkpic {
namespace {

bool compressed(std::span<const uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

// A compressed SVG expanded here rather than by the library, so it stops at the size a
// picture may have.
bool expand(std::span<const uint8_t> packed, const std::string& name, std::vector<uint8_t>& svg,
            std::string& error) {
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw std::bad_alloc();
  std::unique_ptr<z_stream, int (*)(z_stream*)> owned(&stream, inflateEnd);
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(std::min<size_t>(packed.size(), kMostFileBytes));
  std::array<uint8_t, 1 << 16> piece;
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = piece.data();
    stream.avail_out = piece.size();
    status = inflate(&stream, Z_NO_FLUSH);
    const size_t got = piece.size() - stream.avail_out;
    if (svg.size() + got > kMostFileBytes) {
      error = name + ": expands to more than any picture it takes (" +
              std::to_string(kMostFileBytes >> 20) + " MiB)";
      return false;
    }
    svg.insert(svg.end(), piece.data(), piece.data() + got);
    if (status == Z_BUF_ERROR && stream.avail_in > 0) status = Z_OK;  // the output was full
  }
  if (status != Z_STREAM_END || compressed(svg)) {
    error = name + ": damaged compressed SVG";
    return false;
  }
  return true;
}

// The library decodes the pictures an SVG holds with GdkPixbuf's loaders; each is held to
// the pixels a picture given alone may have, seen as its size is read, before its pixels
// are allocated.
struct HeldPictures {
  int width = 0;
  int height = 0;
  bool refused = false;
};

gboolean on_held_picture(GSignalInvocationHint*, guint count, const GValue* values, gpointer data) {
  if (count < 3) return TRUE;
  auto* held = static_cast<HeldPictures*>(data);
  const int width = g_value_get_int(&values[1]);
  const int height = g_value_get_int(&values[2]);
  const uint64_t pixels = uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0));
  if (pixels > kMostDeclaredPixels) {
    if (!held->refused) {
      held->width = width;
      held->height = height;
    }
    held->refused = true;
    gdk_pixbuf_loader_set_size(GDK_PIXBUF_LOADER(g_value_get_object(&values[0])), 0, 0);
  }
  return TRUE;
}

class PictureGuard {
 public:
  PictureGuard() {
    class_ = g_type_class_ref(GDK_TYPE_PIXBUF_LOADER);
    signal_ = g_signal_lookup("size-prepared", GDK_TYPE_PIXBUF_LOADER);
    hook_ = g_signal_add_emission_hook(signal_, 0, on_held_picture, &held_, nullptr);
  }
  ~PictureGuard() {
    g_signal_remove_emission_hook(signal_, hook_);
    g_type_class_unref(class_);
  }
  PictureGuard(const PictureGuard&) = delete;
  PictureGuard& operator=(const PictureGuard&) = delete;
  const HeldPictures& held() const { return held_; }

 private:
  gpointer class_ = nullptr;
  guint signal_ = 0;
  gulong hook_ = 0;
  HeldPictures held_;
};

// Cairo keeps colour multiplied by opacity; the tracer wants it apart. A table of every
// colour at every opacity does the division once.
struct Unmultiply {
  std::array<std::array<uint8_t, 256>, 256> by_alpha{};
  Unmultiply() {
    for (uint32_t alpha = 1; alpha < 256; ++alpha)
      for (uint32_t v = 0; v < 256; ++v)
        by_alpha[alpha][v] =
            static_cast<uint8_t>(std::min<uint32_t>(255, (v * 255 + alpha / 2) / alpha));
  }
};

// Cairo's pixels, drawn into the picture's own buffer, turned into RGBA where they lie.
void unmultiply(tools::RgbaImage& image) {
  static const Unmultiply table;
  uint8_t* px = image.rgba.data();
  const size_t count = static_cast<size_t>(image.width) * image.height;
  for (size_t i = 0; i < count; ++i, px += 4) {
    uint32_t argb;
    std::memcpy(&argb, px, sizeof argb);
    const uint32_t alpha = argb >> 24;
    const uint8_t red = static_cast<uint8_t>(argb >> 16);
    const uint8_t green = static_cast<uint8_t>(argb >> 8);
    const uint8_t blue = static_cast<uint8_t>(argb);
    if (alpha == 255) {
      px[0] = red;
      px[1] = green;
      px[2] = blue;
    } else {
      const auto& divided = table.by_alpha[alpha];
      px[0] = divided[red];
      px[1] = divided[green];
      px[2] = divided[blue];
    }
    px[3] = static_cast<uint8_t>(alpha);
  }
}

struct SurfaceFree {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

}  // namespace

bool draw_svg(std::span<const uint8_t> bytes, const std::string& name, tools::RgbaImage& image,
              std::string& error) {
  std::vector<uint8_t> expanded;
  if (compressed(bytes)) {
    if (!expand(bytes, name, expanded, error)) return false;
    bytes = expanded;
  }
  PictureGuard guard;
  GError* failure = nullptr;
  // From memory, without a base file: an SVG cannot make the library read other files.
  Owned<RsvgHandle> svg(rsvg_handle_new_from_data(bytes.data(), bytes.size(), &failure));
  if (!svg) {
    error = name + ": not a picture it can read (" + message_of(failure) + ")";
    return false;
  }
  double width = 0;
  double height = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(svg.get(), &width, &height)) {
    gboolean has_width = FALSE, has_height = FALSE, has_box = FALSE;
    RsvgLength w, h;
    RsvgRectangle box;
    rsvg_handle_get_intrinsic_dimensions(svg.get(), &has_width, &w, &has_height, &h, &has_box,
                                         &box);
    width = has_box ? box.width : 0;
    height = has_box ? box.height : 0;
  }
  if (!(width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height))) {
    width = height = kLongestSide;  // a page with no size of its own is drawn square
  }
  int across = 0;
  int down = 0;
  const double scale = kLongestSide / std::max(width, height);
  fit(width * scale, height * scale, across, down);

  // Transparent to begin with; a row of ARGB32 is exactly four bytes a pixel.
  image.width = across;
  image.height = down;
  image.rgba.assign(static_cast<size_t>(across) * down * 4, 0);
  std::unique_ptr<cairo_surface_t, SurfaceFree> surface(cairo_image_surface_create_for_data(
      image.rgba.data(), CAIRO_FORMAT_ARGB32, across, down, across * 4));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
  cairo_t* cr = cairo_create(surface.get());
  const RsvgRectangle viewport{0, 0, static_cast<double>(across), static_cast<double>(down)};
  const bool drawn = rsvg_handle_render_document(svg.get(), cr, &viewport, &failure) != FALSE;
  cairo_destroy(cr);
  if (guard.held().refused) {
    if (!drawn) message_of(failure);
    error = name + ": holds a picture of " + std::to_string(guard.held().width) + " x " +
            std::to_string(guard.held().height) + " pixels, more than the " +
            std::to_string(kMostDeclaredPixels >> 20) + " million it takes";
    return false;
  }
  if (!drawn) {
    error = name + ": damaged SVG (" + message_of(failure) + ")";
    return false;
  }
  cairo_surface_flush(surface.get());
  surface.reset();
  unmultiply(image);
  return true;
}

}  // namespace mkpic
