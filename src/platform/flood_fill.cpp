// FLOODFILL: a span fill. A row's maximal run of pixels that are not the border colour is
// filled whole the first time any of its pixels is reached, so the visited record only needs
// to be looked at once per run, and run ends are found with byte searches over the row.
//
// Most rows of a picture's regions repeat the one run of the row before them: those are
// followed straight down (or up) without the work list, checked and painted a stretch of
// pixels at a time, and keep their run as its two ends (exact_rows). A row whose one run
// widens or narrows is looked at here; rows of several runs under the stretch of the row
// before (a region strewn with dots) are settled with masks of whole words (segment_rows).
// The rest goes back to the work list, whose segments take a whole row's runs at once.

#include <algorithm>
#include <array>
#include <bit>

#include "platform/exact_rows.h"
#include "platform/graphics.h"
#include "platform/paint_run.h"
#include "platform/paint_span.h"
#include "platform/row_search.h"
#include "platform/segment_rows.h"

namespace platform {

using namespace row_search;

namespace {

// Runs further apart than this go on as separate segments, so the next row is not searched
// along long stretches of border between them.
constexpr int kWidestGap = 64;

// Narrower runs that the next row continues alone are followed down on their own: between
// many such runs (a comb's teeth) a row's segment costs more per run than following does.
constexpr int kNarrowRun = 16;

// Under a run at least this wide, the next row is painted in the pass that finds its end;
// narrower runs end within the first word searched, where the plain search costs less.
constexpr int kWideRun = 32;

}  // namespace

void Graphics::FLOODFILL(int x, int y, int border, PixelSet* painted) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // A border colour the screen cannot hold bounds the fill only by the screen's edges.
  const auto stop = static_cast<uint8_t>(border >= 0 && border < colours_ ? border : 0xFF);
  const auto stride = static_cast<size_t>(width_);
  if (pixels_[y * stride + x] == stop) return;

  int top = y;
  int bottom = y;
  // The visited record is left clear for the next fill, however this one ends.
  struct ClearVisited {
    VisitedRecord& record;
    const int& top;
    const int& bottom;
    ~ClearVisited() { record.clear(top, bottom); }
  } clear_visited{visited_, top, bottom};

  // Each pattern row as one 8-pixel tile. Where no tile holds the border colour, painting
  // cannot make a border pixel, and a run can be painted in the pass that finds its end.
  std::array<uint64_t, 8> tiles{};
  bool paint_reads_first = true;
  for (size_t tile_row = 0; tile_row < 8; ++tile_row) {
    tiles[tile_row] = fill_row_colour_[tile_row] >= 0
                          ? kEveryByte * static_cast<uint8_t>(fill_row_colour_[tile_row])
                          : load_word(&fill_rows_[tile_row * stride]);
    if (zero_bytes(tiles[tile_row] ^ (kEveryByte * stop)) != 0) paint_reads_first = false;
  }
  const paint_run::PaintUntil paint = paint_run::paint_until();
  const exact_rows::Follow follow_exact = exact_rows::follow();
  const exact_rows::Rows exact{pixels_.data(), width_, height_,          &visited_,
                               tiles.data(),   stop,   paint_reads_first};

  // The run from `left` to `right` of row `from` is painted; the rows on from it in
  // direction `dir` are painted while each holds one run under the one before. Every run
  // painted here is still marked visited: a region with a hole brings the work list back
  // round to it from the other side.
  const auto follow = [&](int from, int left, int right, int dir) {
    // Kept in locals: every store through a pixel pointer could otherwise change them.
    uint8_t* const pixels = pixels_.data();
    const int width = width_;
    const int height = height_;
    const std::array<int, 8> row_colours = fill_row_colour_;
    const uint8_t* const pattern_rows = fill_rows_.data();
    int row_y = from + dir;
    // The rows marked so far run from `from` to `row_y`; the clearing is told before any
    // push, which may throw.
    const auto note_rows = [&] {
      top = std::min(top, row_y);
      bottom = std::max(bottom, row_y);
    };
    for (; row_y >= 0 && row_y < height; row_y += dir) {
      // Most rows repeat the run before them; the rest are looked at here.
      // The rows this follow has marked so far lie behind `row_y`.
      row_y = follow_exact(exact, row_y, left, right, dir, top, bottom);
      if (row_y < 0 || row_y >= height) break;
      uint8_t* row = &pixels[row_y * stride];
      uint64_t* marks = visited_.settled(row_y);
      const int at = row[left] != stop ? left : find_other(row, left + 1, right + 1, stop);
      if (at > right) break;
      if (is_visited(marks, at)) {
        note_rows();
        fill_work_.push_back({row_y, left, right, dir});
        break;
      }
      // An unvisited pixel's run still holds its own colours, so its ends are found as they
      // were before the fill began.
      const int run_left = at > 0 && row[at - 1] != stop && at == left
                               ? find_equal_back(row, 0, at - 1, stop) + 1
                               : at;
      const uint8_t* before = &pixels[(row_y - dir) * stride];
      // A row that splits under the row before, or reaches past it where the row before
      // holds more than border, joins other runs: it goes to the work list whole.
      const auto joins = [&](int run_right) {
        return (run_right + 2 <= right &&
                find_other(row, run_right + 2, right + 1, stop) <= right) ||
               (run_left + 1 < left && find_other(before, run_left, left - 1, stop) < left - 1) ||
               (run_right > right + 1 &&
                find_other(before, right + 2, run_right + 1, stop) <= run_right);
      };
      const auto paint_left_of = [&](int end) {
        const auto length = static_cast<size_t>(end - run_left);
        const uint64_t tile = tiles[static_cast<size_t>(row_y & 7)];
        uint8_t* out = row + run_left;
        for (size_t done = 0; done < length; ++done) {
          out[done] = static_cast<uint8_t>(tile >> (8 * ((run_left + done) & 7)));
        }
      };
      int run_right;
      if (paint_reads_first && right - left >= kWideRun) {
        // Painting leaves no border pixel, so the run is painted while its end is sought; a
        // row that joins others is painted again the same by the work list.
        run_right = paint(row, tiles[static_cast<size_t>(row_y & 7)], at, width, stop) - 1;
        if (run_left < at) paint_left_of(at);
        if (joins(run_right)) {
          note_rows();
          fill_work_.push_back({row_y, left, right, dir});
          break;
        }
      } else {
        run_right = find_equal(row, at + 1, width, stop) - 1;
        if (joins(run_right)) {
          note_rows();
          fill_work_.push_back({row_y, left, right, dir});
          break;
        }
        const auto length = static_cast<size_t>(run_right - run_left + 1);
        if (const int colour = row_colours[static_cast<size_t>(row_y & 7)]; colour >= 0) {
          span_detail::set_bytes(row + run_left, static_cast<uint8_t>(colour), length);
        } else {
          span_detail::copy_bytes(row + run_left,
                                  pattern_rows + static_cast<size_t>(row_y & 7) * stride + run_left,
                                  length);
        }
      }
      mark_visited(marks, run_left, run_right);
      left = run_left;
      right = run_right;
    }
    // The rows painted run on from `from` to the one before `row_y`.
    top = std::min(top, row_y - dir);
    bottom = std::max(bottom, row_y - dir);
  };

  // Row `from` holds only border and visited pixels from `left` to `right`: the rows on from
  // it whose runs all lie under those are settled with masks, and the row they stop at goes
  // to the work list, or is followed when it holds one run.
  const segment_rows::Follow settle_runs = segment_rows::follow();
  struct Backs final : segment_rows::Backs {
    std::vector<FillSegment>& work;
    int& top;
    int& bottom;
    int from;
    int dir;
    Backs(std::vector<FillSegment>& list, int& first, int& last, int start, int way)
        : work(list), top(first), bottom(last), from(start), dir(way) {}
    void push(int y, int left, int right) override {
      // The clearing is told of the rows settled before the push, which may throw.
      top = std::min({top, y, from});
      bottom = std::max({bottom, y, from});
      work.push_back({y, left, right, -dir});
    }
  };
  const auto follow_runs = [&](int from, int left, int right, int dir) {
    Backs backs(fill_work_, top, bottom, from, dir);
    const segment_rows::Stop at = settle_runs(exact, backs, from, left, right, dir);
    top = std::min(top, at.y - dir);
    bottom = std::max(bottom, at.y - dir);
    if (at.y < 0 || at.y >= height_) return;
    if (at.single) {
      follow(at.y - dir, at.left, at.right, dir);
    } else {
      fill_work_.push_back({at.y, at.left, at.right, dir});
    }
  };

  fill_work_.clear();
  // The seed's row is looked at as if reached from both sides at once.
  fill_work_.push_back({y, x, x, 0});
  while (!fill_work_.empty()) {
    const FillSegment segment = fill_work_.back();
    fill_work_.pop_back();
    const int row_y = segment.y;
    const int dir = segment.dir == 0 ? 1 : segment.dir;
    const int ahead = row_y + dir;
    const int back = row_y - dir;
    const uint8_t* row = &pixels_[row_y * stride];
    uint64_t* marks = visited_.settled(row_y);
    const uint64_t* parent_marks = segment.dir == 0 ? nullptr : visited_.settled(back);
    // Neighbouring runs filled here go on to the next row as one segment. Between them this
    // row then holds only border and visited pixels, so every unvisited pixel next to the
    // segment's stretch of this row lies beyond its ends (the back pushes below rely on it);
    // a run found under a border pixel of this row is checked for a visited neighbour.
    int onward_left = width_;
    int onward_right = -1;
    int onward_runs = 0;
    const auto push_onward = [&] {
      if (onward_right >= 0 && ahead >= 0 && ahead < height_) {
        fill_work_.push_back({ahead, onward_left, onward_right, dir});
      }
      onward_left = width_;
      onward_right = -1;
      onward_runs = 0;
    };
    const uint8_t* next = ahead >= 0 && ahead < height_ ? &pixels_[ahead * stride] : nullptr;
    const auto continues_alone = [&](int left, int right) {
      return next != nullptr && right - left < kNarrowRun &&
             (left == 0 || next[left - 1] == stop) &&
             (right == width_ - 1 || next[right + 1] == stop) &&
             find_equal(next, left, right + 1, stop) > right;
    };
    int at = segment.left;
    while (at <= segment.right) {
      at = find_other(row, at, segment.right + 1, stop);
      if (at > segment.right) break;
      if (is_visited(marks, at)) {
        at = first_unvisited(marks, at) + 1;
        continue;
      }
      // Left of a pixel found after the segment's start lies a border pixel.
      const int left = at == segment.left ? find_equal_back(row, 0, at, stop) + 1 : at;
      const int right = find_equal(row, at + 1, width_, stop) - 1;
      at = right + 2;
      if (parent_marks != nullptr && !any_visited(parent_marks, std::max(left, segment.left),
                                                  std::min(right, segment.right))) {
        push_onward();  // the onward segment must not reach over this unvisited run
        continue;
      }
      if (left - onward_right > kWidestGap) push_onward();
      paint_span(row_y, left, right);
      mark_visited(marks, left, right);
      top = std::min(top, row_y);
      bottom = std::max(bottom, row_y);
      // Back towards the row the segment came from, only where the run reaches past it.
      if (back >= 0 && back < height_) {
        if (segment.dir == 0) {
          fill_work_.push_back({back, left, right, -dir});
        } else {
          if (left < segment.left) fill_work_.push_back({back, left, segment.left - 1, -dir});
          if (right > segment.right) fill_work_.push_back({back, segment.right + 1, right, -dir});
        }
      }
      // A narrow run that the next row continues with the same ends (a comb's tooth) is
      // followed at once; an onward segment still reaching over it finds it visited.
      if (continues_alone(left, right)) {
        follow(row_y, left, right, dir);
        continue;
      }
      onward_left = std::min(onward_left, left);
      onward_right = right;
      ++onward_runs;
    }
    if (onward_runs == 1) {
      follow(row_y, onward_left, onward_right, dir);
    } else if (onward_runs > 1) {
      follow_runs(row_y, onward_left, onward_right, dir);
    }
  }
  // The visited record holds exactly the painted pixels.
  if (painted != nullptr && painted->width() == width_ && painted->height() == height_) {
    visited_.add_to(*painted, top, bottom);
  }
  changed();
}

}  // namespace platform
