#include "spool/pdf_page.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>

namespace spool {
namespace {

constexpr double kMargin = 36;  // points: half an inch, inside what printers can reach

cairo_status_t append(void* out, const unsigned char* data, unsigned int length) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(out);
  bytes->insert(bytes->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::vector<uint8_t> pdf_page(const PageImage& image, double width, double height,
                              const std::string& title) {
  std::vector<uint8_t> pdf;
  if (image.empty()) return pdf;
  cairo_surface_t* picture =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
  cairo_surface_flush(picture);
  unsigned char* data = cairo_image_surface_get_data(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  for (int y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < image.width; ++x) {
      const platform::Rgb& p = image.pixels[static_cast<size_t>(y) * image.width + x];
      row[x] = static_cast<uint32_t>(p.r) << 16 | static_cast<uint32_t>(p.g) << 8 | p.b;
    }
  }
  cairo_surface_mark_dirty(picture);

  cairo_surface_t* page = cairo_pdf_surface_create_for_stream(append, &pdf, width, height);
  cairo_pdf_surface_set_metadata(page, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(page, CAIRO_PDF_METADATA_CREATOR, "colourbook");
  cairo_t* cr = cairo_create(page);
  const double scale =
      std::min((width - 2 * kMargin) / image.width, (height - 2 * kMargin) / image.height);
  cairo_translate(cr, (width - scale * image.width) / 2, (height - scale * image.height) / 2);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_show_page(cr);
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_finish(page);
  const bool finished = cairo_surface_status(page) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(page);
  cairo_surface_destroy(picture);
  if (!drawn || !finished) pdf.clear();
  return pdf;
}

}  // namespace spool
