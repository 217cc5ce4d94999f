#include "mkpic/picture_file.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

namespace mkpic {
namespace {

template <typename T>
struct GObjectFree {
  void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using Owned = std::unique_ptr<T, GObjectFree<T>>;

struct ErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};

// The library's message on one line: some end in a newline or hold several.
std::string message_of(GError* e) {
  std::unique_ptr<GError, ErrorFree> owned(e);
  std::string text = e != nullptr ? e->message : "unknown error";
  for (char& c : text) c = c == '\n' ? ' ' : c;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Fits width x height into kLongestSide on its longest side, never enlarging.
void fit(double width, double height, int& across, int& down) {
  const double scale = std::min(1.0, kLongestSide / std::max(width, height));
  across = std::clamp(static_cast<int>(std::lround(width * scale)), 1, kLongestSide);
  down = std::clamp(static_cast<int>(std::lround(height * scale)), 1, kLongestSide);
}

bool looks_like_svg(std::span<const uint8_t> bytes) {
  if (bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B) return true;  // .svgz
  size_t i = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) i = 3;
  while (i < bytes.size() &&
         (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
    ++i;
  return i < bytes.size() && bytes[i] == '<';
}

bool draw_svg(std::span<const uint8_t> bytes, const std::string& name, tools::RgbaImage& image,
              std::string& error) {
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

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, across, down);
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, static_cast<double>(across), static_cast<double>(down)};
  const bool drawn = rsvg_handle_render_document(svg.get(), cr, &viewport, &failure) != FALSE;
  cairo_destroy(cr);
  if (!drawn) {
    cairo_surface_destroy(surface);
    error = name + ": damaged SVG (" + message_of(failure) + ")";
    return false;
  }
  cairo_surface_flush(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  image.width = across;
  image.height = down;
  image.rgba.resize(static_cast<size_t>(across) * down * 4);
  for (int y = 0; y < down; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    uint8_t* out = &image.rgba[static_cast<size_t>(y) * across * 4];
    for (int x = 0; x < across; ++x, out += 4) {
      // Cairo keeps colour multiplied by alpha; the tracer wants it apart.
      const uint32_t px = row[x];
      const uint32_t alpha = px >> 24;
      for (int c = 0; c < 3; ++c) {
        const uint32_t v = (px >> (16 - 8 * c)) & 0xFF;
        out[c] = alpha == 0
                     ? 0
                     : static_cast<uint8_t>(std::min<uint32_t>(255, (v * 255 + alpha / 2) / alpha));
      }
      out[3] = static_cast<uint8_t>(alpha);
    }
  }
  cairo_surface_destroy(surface);
  return true;
}

struct Sizing {
  uint64_t bytes = 0;
  int width = 0;
  int height = 0;
  int rows = 0;
  bool refused = false;
};

// Called by the loader as soon as the header is read, before any pixel is allocated.
void on_size(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  auto* sizing = static_cast<Sizing*>(data);
  sizing->width = width;
  sizing->height = height;
  const uint64_t pixels = uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0));
  if (width <= 0 || height <= 0 || pixels > kMostDeclaredPixels ||
      pixels > sizing->bytes * kMostPixelsPerByte) {
    sizing->refused = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);  // the loaders' sign to allocate nothing
  }
}

// Rows decoded so far: a file cut short ends before the last row, and the loader says
// nothing of it.
void on_rows(GdkPixbufLoader*, int, int y, int, int height, gpointer data) {
  auto* sizing = static_cast<Sizing*>(data);
  sizing->rows = std::max(sizing->rows, y + height);
}

// Where the rest of a picture comes from after its first piece: a file read a piece at a
// time, so a stream that is not a picture is given up after its first piece.
struct Rest {
  std::FILE* file = nullptr;
  uint64_t expected = 0;  // the file's size, or kMostFileBytes for a pipe or device
};

std::string too_large(const std::string& name) {
  return name + ": larger than any picture it takes (" + std::to_string(kMostFileBytes >> 20) +
         " MiB)";
}

bool decode_raster(std::span<const uint8_t> first, Rest rest, const std::string& name,
                   tools::RgbaImage& image, std::string& error) {
  Owned<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  Sizing sizing;
  sizing.bytes = std::max<uint64_t>(rest.expected, first.size());
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(on_size), &sizing);
  g_signal_connect(loader.get(), "area-updated", G_CALLBACK(on_rows), &sizing);
  GError* failure = nullptr;
  bool written =
      gdk_pixbuf_loader_write(loader.get(), first.data(), first.size(), &failure) != FALSE;
  uint64_t total = first.size();
  std::vector<uint8_t> piece(1 << 16);
  size_t got = 0;
  while (written && !sizing.refused && rest.file != nullptr &&
         (got = std::fread(piece.data(), 1, piece.size(), rest.file)) > 0) {
    total += got;
    if (total > kMostFileBytes) {
      gdk_pixbuf_loader_close(loader.get(), nullptr);
      error = too_large(name);
      return false;
    }
    written = gdk_pixbuf_loader_write(loader.get(), piece.data(), got, &failure) != FALSE;
  }
  if (rest.file != nullptr && std::ferror(rest.file) != 0) {
    gdk_pixbuf_loader_close(loader.get(), nullptr);
    error = "cannot read " + name + ": " + std::strerror(errno);
    return false;
  }
  GError* closing = nullptr;
  const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &closing : nullptr) != FALSE;
  if (sizing.refused) {
    message_of(failure);
    message_of(closing);
    const uint64_t pixels =
        uint64_t(std::max(sizing.width, 0)) * uint64_t(std::max(sizing.height, 0));
    error =
        name + ": declares " + std::to_string(sizing.width) + " x " +
        std::to_string(sizing.height) + " pixels, " +
        (pixels > kMostDeclaredPixels
             ? "more than the " + std::to_string(kMostDeclaredPixels >> 20) + " million it takes"
             : "more than a file of " + std::to_string(sizing.bytes) +
                   " bytes can hold: it is damaged");
    return false;
  }
  if (!written || !closed) {
    const std::string why = message_of(written ? closing : failure);
    error = name + (sizing.width > 0 ? ": damaged picture (" : ": not a picture it can read (") +
            why + ")";
    return false;
  }
  GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (decoded == nullptr || gdk_pixbuf_get_bits_per_sample(decoded) != 8 ||
      gdk_pixbuf_get_colorspace(decoded) != GDK_COLORSPACE_RGB) {
    error = name + ": not a picture it can read";
    return false;
  }
  if (sizing.rows > 0 && sizing.rows < gdk_pixbuf_get_height(decoded)) {
    error = name + ": damaged picture (it ends after " + std::to_string(sizing.rows) + " of " +
            std::to_string(gdk_pixbuf_get_height(decoded)) + " rows)";
    return false;
  }
  // Brought down by the library, which averages what each pixel covers: a thin line
  // comes out grey, not lost.
  int across = 0;
  int down = 0;
  fit(gdk_pixbuf_get_width(decoded), gdk_pixbuf_get_height(decoded), across, down);
  Owned<GdkPixbuf> scaled(
      across == gdk_pixbuf_get_width(decoded) && down == gdk_pixbuf_get_height(decoded)
          ? GDK_PIXBUF(g_object_ref(decoded))
          : gdk_pixbuf_scale_simple(decoded, across, down, GDK_INTERP_BILINEAR));
  if (!scaled) throw std::bad_alloc();
  GdkPixbuf* pixbuf = scaled.get();
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const uint8_t* pixels = gdk_pixbuf_read_pixels(pixbuf);
  image.width = gdk_pixbuf_get_width(pixbuf);
  image.height = gdk_pixbuf_get_height(pixbuf);
  image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* in = pixels + static_cast<size_t>(y) * stride;
    uint8_t* out = &image.rgba[static_cast<size_t>(y) * image.width * 4];
    for (int x = 0; x < image.width; ++x, in += channels, out += 4) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
      out[3] = channels == 4 ? in[3] : 255;
    }
  }
  return true;
}

}  // namespace

bool decode_picture(std::span<const uint8_t> bytes, const std::string& name,
                    tools::RgbaImage& image, std::string& error) {
  if (bytes.empty()) {
    error = name + ": empty file, not a picture";
    return false;
  }
  if (bytes.size() > kMostFileBytes) {
    error = too_large(name);
    return false;
  }
  return looks_like_svg(bytes)
             ? draw_svg(bytes, name, image, error)
             : decode_raster(bytes, Rest{nullptr, bytes.size()}, name, image, error);
}

bool read_picture(const std::string& path, tools::RgbaImage& image, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::is_directory(status)) {
    error = "cannot read " + path + ": it is a directory";
    return false;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  Rest rest{file.get(), kMostFileBytes};
  if (fs::is_regular_file(status)) {
    rest.expected = fs::file_size(path, ec);
    if (!ec && rest.expected > kMostFileBytes) {
      error = too_large(path);
      return false;
    }
  }
  std::vector<uint8_t> bytes(1 << 16);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
  if (std::ferror(file.get()) != 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  if (bytes.empty()) {
    error = path + ": empty file, not a picture";
    return false;
  }
  if (!looks_like_svg(bytes)) return decode_raster(bytes, rest, path, image, error);

  // librsvg wants the whole document.
  uint8_t piece[1 << 16];
  size_t got = 0;
  while ((got = std::fread(piece, 1, sizeof piece, file.get())) > 0) {
    if (bytes.size() + got > kMostFileBytes) {
      error = too_large(path);
      return false;
    }
    bytes.insert(bytes.end(), piece, piece + got);
  }
  if (std::ferror(file.get()) != 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  return draw_svg(bytes, path, image, error);
}

}  // namespace mkpic
