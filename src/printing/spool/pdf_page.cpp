/*
 * Turns a picture, given as RGB pixels or as rows of dots, into the bytes of a one-page PDF held
 * in memory. Each overload copies its input into a cairo image surface of a suitable format and
 * passes that on with a small paint function; the shared page builder scales, centres and paints
 * it, then releases it. Cairo's output gathers in a vector through a write callback, and an empty
 * vector means there was nothing to draw or cairo reported an error.
 */
#include "spool/pdf_page.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <bit>

namespace spool {
namespace {

constexpr double kMargin = 36;  // points: half an inch, inside what printers can reach

// Cairo may call this many times for one page, so each block goes at the end; `out` is the vector
// given when the surface was made.
cairo_status_t append(void* out, const unsigned char* data, unsigned int length) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(out);
  bytes->insert(bytes->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// The page with `picture` (an image surface, taken) painted on it as `paint` does.
std::vector<uint8_t> page_of(cairo_surface_t* picture, int picture_width, int picture_height,
                             double width, double height, const std::string& title,
                             void (*paint)(cairo_t*, cairo_surface_t*)) {
  std::vector<uint8_t> pdf;

  cairo_surface_t* page = cairo_pdf_surface_create_for_stream(append, &pdf, width, height);
  cairo_pdf_surface_set_metadata(page, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(page, CAIRO_PDF_METADATA_CREATOR, "colourbook");
  cairo_t* cr = cairo_create(page);
  // The tighter direction decides, so the picture keeps its shape. On a 595 x 842 page a 200 x 200
  // picture gets min(523 / 200, 770 / 200) = 2.615, and the translation is then 36 across and
  // 159.5 down.
  const double scale =
      std::min((width - 2 * kMargin) / picture_width, (height - 2 * kMargin) / picture_height);
  cairo_translate(cr, (width - scale * picture_width) / 2, (height - scale * picture_height) / 2);
  cairo_scale(cr, scale, scale);
  paint(cr, picture);
  cairo_show_page(cr);
  // Read before the context is destroyed, since its error state goes with it.
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  // Finishing writes out what cairo still holds through `append`, so only afterwards are the bytes
  // complete and a late failure visible in the surface's status.
  cairo_surface_finish(page);
  const bool finished = cairo_surface_status(page) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(page);
  cairo_surface_destroy(picture);
  if (!drawn || !finished) pdf.clear();
  return pdf;
}

}  // namespace

std::vector<uint8_t> pdf_page(const PageImage& image, double width, double height,
                              const std::string& title) {
  if (image.empty()) return {};
  cairo_surface_t* picture =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
  cairo_surface_flush(picture);
  unsigned char* data = cairo_image_surface_get_data(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  for (int y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < image.width; ++x) {
      const platform::Rgb& p = image.pixels[static_cast<size_t>(y) * image.width + x];
      // An RGB24 pixel is a native-endian word with red in bits 16 to 23 and the top byte unused:
      // hex 12, 34, 56 makes 0x00123456.
      row[x] = static_cast<uint32_t>(p.r) << 16 | static_cast<uint32_t>(p.g) << 8 | p.b;
    }
  }
  cairo_surface_mark_dirty(picture);
  return page_of(picture, image.width, image.height, width, height, title,
                 [](cairo_t* cr, cairo_surface_t* surface) {
                   cairo_set_source_surface(cr, surface, 0, 0);
                   cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
                   cairo_paint(cr);
                 });
}

std::vector<uint8_t> pdf_page(const Dots& ink, double width, double height,
                              const std::string& title) {
  if (ink.width <= 0 || ink.height <= 0) return {};
  // One bit a pixel: a sheet of dots costs an eighth of a byte a pixel, not four.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, ink.width, ink.height);
  cairo_surface_flush(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  for (int y = 0; y < ink.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    const uint8_t* dots = ink.ink + static_cast<size_t>(y) * ink.stride;
    for (int x = 0; x < ink.width; ++x) {
      // A new surface starts zeroed, so paper needs no write. Dot 35 goes to word 1: bit 3 on a
      // little-endian machine, bit 28 on a big-endian one.
      if (dots[x] == 0) continue;
      // cairo's A1 words hold their first pixel in the lowest bit on little-endian machines.
      if constexpr (std::endian::native == std::endian::little)
        row[x / 32] |= uint32_t{1} << (x % 32);
      else
        row[x / 32] |= uint32_t{1} << (31 - x % 32);
    }
  }
  cairo_surface_mark_dirty(mask);
  return page_of(mask, ink.width, ink.height, width, height, title,
                 [](cairo_t* cr, cairo_surface_t* surface) {
                   cairo_set_source_rgb(cr, 0, 0, 0);
                   cairo_pattern_t* dots = cairo_pattern_create_for_surface(surface);
                   cairo_pattern_set_filter(dots, CAIRO_FILTER_NEAREST);
                   // Black goes through only where a bit is set; the paper between dots stays
                   // unpainted.
                   cairo_mask(cr, dots);
                   cairo_pattern_destroy(dots);
                 });
}

}  // namespace spool
