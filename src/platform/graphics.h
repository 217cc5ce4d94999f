#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/pixel_set.h"
#include "platform/visited_record.h"

namespace platform {

// What display detection finds: a 640 x 480 16-colour VGA or a 320 x 200 4-colour CGA.
enum class Adapter { vga, cga };

inline constexpr int16_t kVgaDriver = 9;
inline constexpr int16_t kCgaDriver = 1;
inline constexpr int COPYPUT = 0;
inline constexpr int XORPUT = 1;
inline constexpr int EMPTYFILL = 0;
inline constexpr int SOLIDFILL = 1;
inline constexpr int kLastPattern = 11;

struct FillSettings {
  int pattern;
  int colour;
};

// Sees every text the device draws (the host's --trace).
class TextObserver {
 public:
  virtual ~TextObserver() = default;
  virtual void text_drawn(int x, int y, int size, int colour, std::string_view bytes) = 0;
};

// The graphics adapter with the operations of the old graphics library, under their names.
// One byte per pixel holding the colour number; every operation clips to the screen and
// never touches memory outside the framebuffer. Pixels: x right, y down, origin top-left;
// rectangles by two inclusive corners. Called by the program; the host reads the
// framebuffer to present it. Nothing here is shown before the program next waits for or
// tests for a key.
class Graphics {
 public:
  Graphics(Adapter adapter, Host& host);

  // Detection: VGA gives driver 9, mode 2; CGA gives driver 1, mode 4.
  void DETECTGRAPH(int16_t& driver, int16_t& mode) const;
  // Opens the mode (VGA: 9/2; CGA: 1/0) and clears the screen; GRAPHRESULT is 0 on
  // success, negative when the driver/mode pair is not the detected one or no display opens.
  void INITGRAPH(int16_t driver, int16_t mode, std::string_view path);
  int GRAPHRESULT();  // the result of the last INITGRAPH, then reset to 0
  void CLOSEGRAPH();  // harmless when not open; the framebuffer keeps the last screen
  void RESTORECRTMODE();
  void CLEARDEVICE();

  int GETMAXX() const { return width_ - 1; }
  int GETMAXY() const { return height_ - 1; }
  int GETMAXCOLOR() const { return colours_ - 1; }
  int GETBKCOLOR() const { return 0; }

  void SETCOLOR(int colour);
  int GETCOLOR() const { return colour_; }
  void SETLINESTYLE(int style, unsigned pattern, int thickness);
  // Pattern 0..11 and colour for BAR and FLOODFILL; a pattern above 11 is refused and the
  // style stays as it was.
  void SETFILLSTYLE(int pattern, int colour);
  FillSettings GETFILLSETTINGS() const { return fill_; }
  void SETTEXTSTYLE(int font, int direction, int size);
  void MOVETO(int x, int y);
  // Text in the 8 x 8 font at the current size; set bits are drawn in the current colour,
  // clear bits leave the screen alone. OUTTEXT draws at the current position and moves it.
  void OUTTEXT(std::string_view bytes);
  void OUTTEXTXY(int x, int y, std::string_view bytes);
  int TEXTWIDTH(std::string_view bytes) const;
  int TEXTHEIGHT(std::string_view bytes) const;

  void LINE(int x1, int y1, int x2, int y2);
  void RECTANGLE(int x1, int y1, int x2, int y2);
  // Filled with the fill pattern: 1 bits in the fill colour, 0 bits in colour 0; no outline.
  void BAR(int x1, int y1, int x2, int y2);
  // Paints the 4-connected area holding (x, y) that is bounded by `border`, with the fill
  // pattern. Nothing when the seed is off the screen or has the border colour. Iterative,
  // time proportional to the area. Every pixel painted is added to `painted` when given; a
  // set of another size than the screen is left alone.
  void FLOODFILL(int x, int y, int border, PixelSet* painted = nullptr);
  // Off the screen: GETPIXEL gives 0 (the background), PUTPIXEL does nothing.
  int GETPIXEL(int x, int y) const;
  void PUTPIXEL(int x, int y, int colour);

  // Screen images: a block of IMAGESIZE bytes that GETIMAGE fills and PUTIMAGE puts back.
  // PUTIMAGE draws nothing when the image would pass the right edge or starts left of or
  // above the screen; rows below the bottom edge are cut off.
  unsigned IMAGESIZE(int x1, int y1, int x2, int y2) const;
  void GETIMAGE(int x1, int y1, int x2, int y2, std::span<uint8_t> block) const;
  void PUTIMAGE(int x, int y, std::span<const uint8_t> block, int mode);

  // For the host.
  int width() const { return width_; }
  int height() const { return height_; }
  bool is_open() const { return open_; }
  std::span<const uint8_t> pixels() const { return pixels_; }
  std::span<const Rgb> palette() const;
  // Grows whenever a pixel may have changed; the host presents when it differs.
  uint64_t generation() const { return generation_; }
  // The framebuffer as the host is given it, without the pointer.
  Screen screen() const;
  void set_text_observer(TextObserver* observer) { text_observer_ = observer; }

 private:
  // A stretch of row `y` from `left` to `right` still to be looked at by the flood fill,
  // reached from row y - `dir` (0 for the seed's row, reached from neither side).
  struct FillSegment {
    int y, left, right, dir;
  };

  void changed() { ++generation_; }
  void expand_fill_pattern();
  void paint_span(int y, int left, int right);  // inline, in paint_span.h
  void draw_text(int x, int y, std::string_view bytes);

  Adapter adapter_;
  Host& host_;
  int width_;
  int height_;
  int colours_;
  bool open_ = false;
  int result_ = 0;
  int colour_;
  FillSettings fill_{SOLIDFILL, 0};
  int text_size_ = 1;
  int cp_x_ = 0;
  int cp_y_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t generation_ = 0;
  TextObserver* text_observer_ = nullptr;
  // The fill pattern drawn out for each of its 8 rows across the whole screen width, so a
  // span is painted with one copy; a row of one colour is painted with a memset instead.
  std::vector<uint8_t> fill_rows_;
  std::array<int, 8> fill_row_colour_{};  // -1 when the row mixes colours
  // The flood fill's own record of visited pixels and its work list, kept to save
  // allocations per fill; the record is all clear between fills.
  VisitedRecord visited_;
  std::vector<FillSegment> fill_work_;
};

}  // namespace platform
