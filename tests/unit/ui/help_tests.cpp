/*
 * Tests the key hints and the help window by what reaches the screen. An observer on the graphics
 * records the texts with their place, colour and bytes, while pixels show the boxes, the
 * background and what is put back. The focus in FIELD picks the variant: with kFocusMouse the last
 * hint is left out and the window shows the mouse help.
 */
#include "ui/help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_book.h"
#include "support/ui_checks.h"
#include "ui/texts.h"

namespace {

using namespace ui_checks;
namespace texts = ui::texts;
namespace keys = platform::keys;

// One drawn text. A failed comparison prints its length and not its bytes, so look at the bytes
// themselves when place, colour and length agree.
struct Text {
  int x, y, colour;
  std::string bytes;
  bool operator==(const Text&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Text& t) {
    return out << "(" << t.x << ", " << t.y << ", colour " << t.colour << ", " << t.bytes.size()
               << " bytes)";
  }
};

class Texts : public platform::TextObserver {
 public:
  void text_drawn(int x, int y, int, int colour, std::string_view bytes) override {
    // The bytes are copied, since a string_view owns nothing and the list is compared after the
    // drawing is over.
    drawn.push_back({x, y, colour, std::string(bytes)});
  }
  std::vector<Text> drawn;
};

Text text(int x, int y, int colour, std::string_view bytes) {
  return {x, y, colour, std::string(bytes)};
}

TEST(Help, TheKeyHintsStandBelowThePatternMenuInTheCurrentColour) {
  const int colour = 2;
  const struct {
    const Layout& l;
    state::Key field;
    std::vector<Text> hints;
  } cases[] = {
      {kVga,
       state::kFocusColours,
       {text(526, 342, colour, texts::kHintHelpVga), text(526, 360, colour, texts::kHintExitVga),
        text(526, 380, colour, texts::kHintFocusVga)}},
      {kVga,
       state::kFocusMouse,
       {text(526, 342, colour, texts::kHintHelpVga), text(526, 360, colour, texts::kHintExitVga)}},
      {kCga,
       state::kFocusColours,
       {text(230, 170, colour, texts::kHintHelpCga), text(230, 180, colour, texts::kHintExitCga),
        text(230, 190, colour, texts::kHintFocusCga)}},
      {kCga,
       state::kFocusMouse,
       {text(230, 170, colour, texts::kHintHelpCga), text(230, 180, colour, texts::kHintExitCga)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.l.name << " focus " << c.field);
    support::TestBook tb(c.l.adapter);
    Texts seen;
    tb.book.gr.set_text_observer(&seen);
    tb.book.st.FIELD = c.field;
    tb.book.gr.SETCOLOR(colour);
    ui::DHELP(tb.book);
    EXPECT_EQ(seen.drawn, c.hints);
    const support::Screen s = tb.screen();
    // The VGA hints stand in a box whose corners have the current colour. On the CGA the right
    // edge and the two bottom rows must be free of it; pixels in both areas count twice, which
    // does not matter as the sum must be 0.
    if (c.l.adapter == Adapter::vga) {
      for (const Point corner :
           {Point{516, 340}, Point{639, 340}, Point{516, 396}, Point{639, 396}}) {
        EXPECT_EQ(s.at(corner.x, corner.y), colour) << corner;
      }
    } else {
      EXPECT_EQ(count(s, 319, 0, 319, 199, colour) + count(s, 0, 198, 319, 199, colour), 0)
          << "no box on the CGA";
    }
  }
}

// Some pixels of every colour over the whole screen, so that a restore that misses one shows.
void scatter(state::Book& b) {
  auto& gr = b.gr;
  for (int y = 0; y <= gr.GETMAXY(); ++y) {
    for (int x = 0; x <= gr.GETMAXX(); ++x) {
      // The x * y term makes the step between neighbours differ from row to row: 7 on row 0, 8 on
      // row 1. With 16 colours (1, 0) gets 7 and (1, 1) gets 21 % 16 = 5.
      gr.PUTPIXEL(x, y, (x * 7 + y * 13 + x * y) % (gr.GETMAXCOLOR() + 1));
    }
  }
}

TEST(Help, TheWindowShowsItsVariantUntilAKeyAndGivesTheScreenBack) {
  const struct {
    const Layout& l;
    state::Key field;
    std::span<const std::string_view> lines;
  } cases[] = {
      {kVga, state::kFocusColours, texts::kKeyboardHelp},
      {kVga, state::kFocusPicture, texts::kKeyboardHelp},
      {kVga, state::kFocusMouse, texts::kMouseHelp},
      {kCga, state::kFocusPatterns, texts::kKeyboardHelp},
      {kCga, state::kFocusMouse, texts::kMouseHelp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.l.name << " focus " << c.field);
    support::TempDir shots;
    // The script takes this picture while the window is open, because after HELP returns the
    // screen shows only what was restored.
    const auto shown = shots.path / "help.png";
    // A special key closes the window: its code is left for the next read.
    support::TestBook tb(c.l.adapter, "screenshot " + shown.string() + "\nkey Down\n");
    state::Book& b = tb.book;
    b.st.FIELD = c.field;
    b.st.SELPATTERN = 4;
    b.st.SELCOLOR = 2;
    scatter(b);
    const support::Screen before = tb.screen();
    Texts seen;
    b.gr.set_text_observer(&seen);
    ui::HELP(b);

    EXPECT_EQ(tb.screen().pixels, before.pixels);
    EXPECT_EQ(b.st.ANSWER, keys::kSpecial);
    EXPECT_EQ(b.kb.READKEY(), keys::kDown);
    EXPECT_TRUE(b.st.Q.empty());
    EXPECT_EQ(b.st.Q.capacity(), 0u) << "the saved rectangle is released";
    EXPECT_EQ(b.gr.GETFILLSETTINGS().pattern, 4);
    EXPECT_EQ(b.gr.GETFILLSETTINGS().colour, 2);
    EXPECT_EQ(b.gr.GETCOLOR(), c.l.max_colour);

    std::vector<Text> lines;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      lines.push_back(text(9, 10 * static_cast<int>(i + 1), c.l.max_colour, c.lines[i]));
    }
    EXPECT_EQ(seen.drawn, lines);
    const support::Screen window = support::read_png(shown);
    const int max = c.l.max_colour;
    // The side lines are counted from row 1 to 149, without the corners, which the 251 pixels of
    // each horizontal line already hold.
    EXPECT_EQ(count(window, 0, 0, 250, 0, max) + count(window, 0, 150, 250, 150, max), 2 * 251);
    EXPECT_EQ(count(window, 0, 1, 0, 149, max) + count(window, 250, 1, 250, 149, max), 2 * 149);
    EXPECT_EQ(count(window, 1, 1, 249, 149, 0) + count(window, 1, 1, 249, 149, max), 249 * 149)
        << "black inside, but for the text";
    bool outside_kept = true;
    for (int y = 0; y < window.height; ++y) {
      // Rows 0 to 150 are compared from column 251 on, to the right of the window, and the rows
      // below it in full. A single flag gives one failure and not one for each pixel.
      for (int x = y > 150 ? 0 : 251; x < window.width; ++x) {
        outside_kept = outside_kept && window.at(x, y) == before.at(x, y);
      }
    }
    EXPECT_TRUE(outside_kept);
  }
}

}  // namespace
