/*
 * Decides whether traced lines look like line art, from the background regions and the share of
 * line within the picture's placed rectangle.
 */
#include "mkpic/page_kind.h"

#include <algorithm>

namespace mkpic {

PageKind judge_page(const Cells& cells, const Placement& placed, int min_region) {
  const Pieces regions = background_regions(cells.line);
  std::vector<int> inside(regions.size.size(), 0);
  int lines = 0;
  for (int y = placed.top; y < placed.top + placed.down; ++y) {
    for (int x = placed.left; x < placed.left + placed.across; ++x) {
      // A negative piece number marks a line cell.
      const int region = regions.piece[static_cast<size_t>(y * kSide + x)];
      if (region < 0)
        ++lines;
      else
        ++inside[static_cast<size_t>(region)];
    }
  }
  PageKind kind;
  const double area = static_cast<double>(placed.across) * placed.down;
  // Sizes here are whole regions, bands included, while the shares count only placed cells: 4600
  // of 100 x 50 gives 0.92, too much.
  for (size_t r = 0; r < regions.size.size(); ++r) kind.regions += regions.size[r] >= min_region;
  const int largest = inside.empty() ? 0 : *std::max_element(inside.begin(), inside.end());
  kind.largest_share = largest / area;
  kind.line_share = lines / area;
  kind.line_art = kind.regions >= kFewestRegions && kind.largest_share <= kLargestRegionShare &&
                  kind.line_share <= kMostLineShare;
  return kind;
}

}  // namespace mkpic
