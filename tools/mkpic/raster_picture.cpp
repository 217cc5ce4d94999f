#include "mkpic/raster_picture.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "mkpic/decoding.h"
#include "mkpic/picture_file.h"
#include "mkpic/shrink.h"

namespace mkpic {
namespace {

struct Loading {
  uint64_t bytes = 0;
  int width = 0;  // as the file declares it
  int height = 0;
  int rows = 0;  // decoded so far
  bool refused = false;
  tools::RgbaImage* image = nullptr;
  // Rows are brought down as they arrive while they come in order, top to bottom, whole.
  std::unique_ptr<Shrinker> shrinker;
  int streamed = 0;
  bool in_order = true;
};

int divided_up(int value, int divisor) {
  return value / divisor + (value % divisor != 0 ? 1 : 0);
}

bool is_jpeg(GdkPixbufLoader* loader) {
  GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
  if (format == nullptr) return false;
  gchar* name = gdk_pixbuf_format_get_name(format);
  const bool jpeg = name != nullptr && std::strcmp(name, "jpeg") == 0;
  g_free(name);
  return jpeg;
}

// Called by the loader as soon as the header is read, before any pixel is allocated.
void on_size(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  auto* loading = static_cast<Loading*>(data);
  loading->width = width;
  loading->height = height;
  const uint64_t pixels = uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0));
  if (width <= 0 || height <= 0 || pixels > kMostDeclaredPixels ||
      pixels > loading->bytes * kMostPixelsPerByte) {
    loading->refused = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);  // the loaders' sign to allocate nothing
    return;
  }
  // libjpeg decodes at 1/2, 1/4 or 1/8 of the size for a fraction of the work, averaging
  // what each pixel covers. The largest of those within kLongestSide keeps more than half
  // of kPixelsPerCell, enough for the tracer; asked for exactly that size, the loader hands
  // it over as decoded.
  if (!is_jpeg(loader)) return;
  int divisor = 1;
  while (divisor < 8 &&
         std::max(divided_up(width, divisor), divided_up(height, divisor)) > kLongestSide)
    divisor *= 2;
  if (divisor > 1)
    gdk_pixbuf_loader_set_size(loader, divided_up(width, divisor), divided_up(height, divisor));
}

bool readable(GdkPixbuf* pixbuf) {
  return pixbuf != nullptr && gdk_pixbuf_get_bits_per_sample(pixbuf) == 8 &&
         gdk_pixbuf_get_colorspace(pixbuf) == GDK_COLORSPACE_RGB;
}

// A shrinker from `pixbuf` into the picture, or none when the picture keeps its size.
std::unique_ptr<Shrinker> shrinker_for(GdkPixbuf* pixbuf, tools::RgbaImage& image) {
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  int across = 0;
  int down = 0;
  fit(width, height, across, down);
  if (across == width && down == height) return nullptr;
  return std::make_unique<Shrinker>(width, height, gdk_pixbuf_get_n_channels(pixbuf), across, down,
                                    image);
}

void shrink_rows(Shrinker& shrinker, GdkPixbuf* pixbuf, int from, int to) {
  const uint8_t* pixels = gdk_pixbuf_read_pixels(pixbuf);
  const size_t stride = static_cast<size_t>(gdk_pixbuf_get_rowstride(pixbuf));
  for (int y = from; y < to; ++y) shrinker.add_row(pixels + static_cast<size_t>(y) * stride);
}

// Rows decoded: a file cut short ends before the last row, and the loader says nothing of
// it. Whole rows arriving in order are brought down while they are fresh in the cache.
void on_rows(GdkPixbufLoader* loader, int x, int y, int width, int height, gpointer data) {
  auto* loading = static_cast<Loading*>(data);
  loading->rows = std::max(loading->rows, y + height);
  if (!loading->in_order) return;
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
  if (!readable(pixbuf) || x != 0 || width != gdk_pixbuf_get_width(pixbuf) ||
      y != loading->streamed || y + height > gdk_pixbuf_get_height(pixbuf)) {
    loading->in_order = false;  // interlaced, progressive or in pieces: brought down at the end
    return;
  }
  if (loading->streamed == 0) {
    loading->shrinker = shrinker_for(pixbuf, *loading->image);
    if (!loading->shrinker) {
      loading->in_order = false;  // copied whole at the end
      return;
    }
  }
  shrink_rows(*loading->shrinker, pixbuf, y, y + height);
  loading->streamed = y + height;
}

// The decoded picture as RGBA: as it is when it fits, else brought down.
void take_pixels(GdkPixbuf* pixbuf, Loading& loading, tools::RgbaImage& image) {
  const int height = gdk_pixbuf_get_height(pixbuf);
  if (!loading.in_order || !loading.shrinker || loading.shrinker->rows_added() != height) {
    loading.shrinker = shrinker_for(pixbuf, image);
    if (loading.shrinker) shrink_rows(*loading.shrinker, pixbuf, 0, height);
  }
  if (loading.shrinker) return;
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const uint8_t* pixels = gdk_pixbuf_read_pixels(pixbuf);
  image.width = gdk_pixbuf_get_width(pixbuf);
  image.height = height;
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
}

}  // namespace

bool decode_raster(std::span<const uint8_t> first, RasterSource rest, const std::string& name,
                   tools::RgbaImage& image, std::string& error) {
  Owned<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  Loading loading;
  loading.bytes = std::max<uint64_t>(rest.expected, first.size());
  loading.image = &image;
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(on_size), &loading);
  g_signal_connect(loader.get(), "area-updated", G_CALLBACK(on_rows), &loading);
  GError* failure = nullptr;
  bool written =
      gdk_pixbuf_loader_write(loader.get(), first.data(), first.size(), &failure) != FALSE;
  uint64_t total = first.size();
  std::vector<uint8_t> piece(1 << 16);
  size_t got = 0;
  while (written && !loading.refused && rest.file != nullptr &&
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
  if (loading.refused) {
    message_of(failure);
    message_of(closing);
    const uint64_t pixels =
        uint64_t(std::max(loading.width, 0)) * uint64_t(std::max(loading.height, 0));
    error =
        name + ": declares " + std::to_string(loading.width) + " x " +
        std::to_string(loading.height) + " pixels, " +
        (pixels > kMostDeclaredPixels
             ? "more than the " + std::to_string(kMostDeclaredPixels >> 20) + " million it takes"
             : "more than a file of " + std::to_string(loading.bytes) +
                   " bytes can hold: it is damaged");
    return false;
  }
  if (!written || !closed) {
    const std::string why = message_of(written ? closing : failure);
    error = name + (loading.width > 0 ? ": damaged picture (" : ": not a picture it can read (") +
            why + ")";
    return false;
  }
  GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!readable(decoded)) {
    error = name + ": not a picture it can read";
    return false;
  }
  if (loading.rows > 0 && loading.rows < gdk_pixbuf_get_height(decoded)) {
    error = name + ": damaged picture (it ends after " + std::to_string(loading.rows) + " of " +
            std::to_string(gdk_pixbuf_get_height(decoded)) + " rows)";
    return false;
  }
  take_pixels(decoded, loading, image);
  return true;
}

}  // namespace mkpic
