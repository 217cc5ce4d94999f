#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "escp/escp_printer.h"

namespace escp {

// Positions are kept in exact units, fine enough for every pitch of the command set:
// 1/3600 inch across (60 to 360 dpi and ESC "." units) and 1/10800 inch down (n/72, n/216,
// n/180, n/360 and ESC "." units).
inline constexpr int64_t kAcross = 3600;
inline constexpr int64_t kDown = 10800;

// The continuous paper under the print head: takes the dots, feeds, and hands each sheet
// holding a dot over as it leaves the printer; a sheet fed through blank is never handed
// over. The work a sheet costs grows with the rows its dots reach, not with the sheet.
class SheetFeeder {
 public:
  // Without `on_sheet` nothing is drawn, but the sheets are counted all the same.
  SheetFeeder(const Paper& paper, const std::function<void(const Sheet&)>& on_sheet);

  // A dot `across` from the head's first column and `down` below the current line, of
  // the given size.
  void strike(int64_t across, int64_t down, int64_t width, int64_t height);
  // The head passed over this area printing graphics, whether or not it struck a dot.
  void sweep(int64_t across, int64_t width, int64_t height);
  void feed(int64_t distance);
  void feed_back(int64_t distance);  // never above the sheet's top edge
  void form_feed();
  // A dump of the book begins: it takes a sheet of its own.
  void next_dump();
  // The stream is over: the sheets that hold dots leave the printer.
  void finish();
  size_t sheets() const { return sheets_; }
  // The furthest right and down any sweep reached on any sheet, in pixels.
  int widest() const { return widest_; }
  int longest() const { return longest_; }

 private:
  int64_t column(int64_t across) const;
  int64_t row(int64_t down) const;
  void finish_sheet();

  const Paper& paper_;
  const std::function<void(const Sheet&)>& on_sheet_;
  // The sheet under the head, with room below it for what passes its bottom edge.
  std::vector<uint8_t> canvas_;
  int width_ = 0, height_ = 0, page_rows_ = 0;
  int64_t page_length_ = 0, left_edge_ = 0, top_of_form_ = 0;
  int64_t line_ = 0;             // the head's line, down from the sheet's top edge
  bool page_inked_ = false;      // a dot stands on the sheet itself
  bool overflow_inked_ = false;  // a dot reaches below its bottom edge
  int inked_rows_ = 0;           // canvas rows from the top that may hold a dot
  int reach_x_ = 0, reach_y_ = 0;
  size_t sheets_ = 0;
  int widest_ = 0, longest_ = 0;
};

}  // namespace escp
