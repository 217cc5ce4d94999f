/*
 * Tests the recording of mouse events and the visibility of the pointer without the editing loop.
 * Events are reported to the driver, which passes those that meet the installed mask to the
 * call-back; the tests then read the event word, position and busy flag it leaves in the book's
 * state. The event word carries over from one report to the next, so the order of reports matters
 * within a test.
 */
#include "mouse/mouse_procedures.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_book.h"

namespace {

using platform::Adapter;
using platform::MouseDriver;

// A book with the call-back installed for every event, as the mouse branch installs it.
struct Mouse {
  // The event word is cleared after the installation, so a test starts from 0 whatever the set-up
  // left there.
  explicit Mouse(Adapter adapter) : tb(adapter) {
    mouse::MOUISETEVENTHANDLER(tb.book, state::EV_MOU_ALL, mouse::ASMHAND);
    tb.book.st.MOUEVENT = 0;
  }
  void report(uint16_t condition, int x, int y) { tb.pc.mouse.report(condition, x, y); }
  const state::State& st() const { return tb.book.st; }
  support::TestBook tb;
};

TEST(MouseCallback, EventSequenceGivesTheEventWordOfEachStep) {
  struct Step {
    uint16_t condition;
    int16_t event_after;
  };
  // The bits are 1 for a move, 2 and 4 for left press and release, 8 and 16 for right press and
  // release. The move bit lasts for one event, while a button's pair stays until an event for that
  // button replaces it: after 5 (left release and move), a right press gives 4 + 8 = 12.
  const std::vector<Step> steps = {
      {platform::mouse_events::kLeftPress, 2},
      {platform::mouse_events::kMove, 3},
      {platform::mouse_events::kMove, 3},
      {platform::mouse_events::kLeftRelease | platform::mouse_events::kMove, 5},
      {platform::mouse_events::kRightPress, 12},
      {platform::mouse_events::kMove, 13},
      {platform::mouse_events::kRightRelease, 20},
      // Press and release in one event: both bits stay, so the button counts as held.
      {platform::mouse_events::kLeftPress | platform::mouse_events::kLeftRelease, 22},
      // A right-button event leaves the left pair alone, and the other way round.
      {platform::mouse_events::kRightPress, 14},
      {platform::mouse_events::kLeftRelease, 12},
      {platform::mouse_events::kMove | platform::mouse_events::kRightRelease, 21},
  };
  for (const Adapter adapter : {Adapter::vga, Adapter::cga}) {
    SCOPED_TRACE(adapter == Adapter::vga ? "vga" : "cga");
    // A new book for each adapter, because the first step expects an empty event word.
    Mouse m(adapter);
    int x = 3;
    for (const Step& step : steps) {
      m.report(step.condition, x, 7 + x);
      EXPECT_EQ(m.st().MOUEVENT, step.event_after) << "condition " << step.condition;
      ++x;
    }
  }
}

TEST(MouseCallback, PositionIsInDriverCoordinates) {
  struct Case {
    Adapter adapter;
    int screen_x, screen_y;
    uint16_t mou_x, mou_y;
  };
  // In cga the driver's x is twice the screen's, while y is the same in both modes: 225 becomes
  // 450. Holding at the edge comes before the doubling, so 400 becomes 319 and then 638.
  const Case cases[] = {
      {Adapter::vga, 450, 57, 450, 57},
      {Adapter::vga, 639, 479, 639, 479},
      {Adapter::cga, 225, 20, 450, 20},
      {Adapter::cga, 319, 199, 638, 199},
      // A host position off the screen is held at its edge.
      {Adapter::cga, 400, -5, 638, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen_x << ", " << c.screen_y);
    Mouse m(c.adapter);
    m.report(platform::mouse_events::kMove, c.screen_x, c.screen_y);
    EXPECT_EQ(m.st().MOUX, c.mou_x);
    EXPECT_EQ(m.st().MOUY, c.mou_y);
  }
}

TEST(MouseCallback, EventArrivingWhileOneIsRecordedIsDroppedWhole) {
  Mouse m(Adapter::vga);
  m.report(platform::mouse_events::kLeftPress, 10, 20);
  // Set by hand to stand for a call-back that is still running.
  m.tb.book.st.HANDBUSY = 1;
  m.report(platform::mouse_events::kRightPress | platform::mouse_events::kMove, 30, 40);
  EXPECT_EQ(m.st().MOUEVENT, state::EV_LEFT_PRESS);
  EXPECT_EQ(m.st().MOUX, 10);
  EXPECT_EQ(m.st().MOUY, 20);
  // The dropped event must not clear the flag, which belongs to the call-back still at work.
  EXPECT_EQ(m.st().HANDBUSY, 1);
  // Once the running call-back is done, events are recorded again and the flag is clear.
  m.tb.book.st.HANDBUSY = 0;
  m.report(platform::mouse_events::kMove, 30, 40);
  EXPECT_EQ(m.st().MOUEVENT, state::EV_LEFT_PRESS | state::EV_MOU_MOVE);
  EXPECT_EQ(m.st().HANDBUSY, 0);
}

TEST(MouseCallback, OnlyEventsMeetingTheMaskReachTheCallBack) {
  Mouse m(Adapter::vga);
  // Installing again replaces the mask for all events that the constructor set.
  mouse::MOUISETEVENTHANDLER(m.tb.book, state::EV_LEFT_PRESS, mouse::ASMHAND);
  m.report(platform::mouse_events::kMove, 10, 20);
  m.report(platform::mouse_events::kRightPress, 10, 20);
  EXPECT_EQ(m.st().MOUEVENT, 0);
  m.report(platform::mouse_events::kLeftPress, 11, 21);
  EXPECT_EQ(m.st().MOUEVENT, state::EV_LEFT_PRESS);
  EXPECT_EQ(m.st().MOUX, 11);
}

TEST(MouseDriver, PointerFollowsTheShowHideCounter) {
  enum Call { show, hide, end };
  struct Case {
    std::vector<Call> calls;
    bool visible;
  };
  // The cases fit a counter that starts at -1, shows the pointer at 0 and does not rise above it:
  // two shows and a hide end at -1, hidden, while a hide first needs two shows to make up for it.
  // After the end call, one show is enough again.
  const Case cases[] = {
      {{}, false},
      {{show}, true},
      {{show, show}, true},
      {{show, show, hide}, false},
      {{hide, show}, false},
      {{hide, show, show}, true},
      {{show, hide, hide, show}, false},
      {{show, show, end}, false},
      {{show, end, show}, true},
  };
  for (const Case& c : cases) {
    // A new book for each case, so that no count is carried over.
    support::TestBook tb;
    for (const Call call : c.calls) {
      if (call == show) mouse::MOUSHOWMOUSE(tb.book);
      if (call == hide) mouse::HIDEMOUSE(tb.book);
      if (call == end) mouse::MOUSEEND(tb.book);
    }
    EXPECT_EQ(tb.pc.mouse.pointer_visible(), c.visible) << c.calls.size() << " calls";
  }
}

TEST(MouseDriver, InstallingTwiceKeepsOneCallBackAndTheEndRemovesIt) {
  Mouse m(Adapter::vga);
  // The constructor has already installed the call-back once, so this is the second time.
  mouse::MOUISETEVENTHANDLER(m.tb.book, state::EV_MOU_ALL, mouse::ASMHAND);
  m.report(platform::mouse_events::kLeftPress, 5, 6);
  EXPECT_EQ(m.st().MOUEVENT, state::EV_LEFT_PRESS);

  mouse::MOUSEEND(m.tb.book);
  EXPECT_FALSE(m.tb.pc.mouse.handler_installed());
  EXPECT_FALSE(m.tb.pc.mouse.pointer_visible());
  // The event state keeps its last values, and no later event reaches it.
  m.report(platform::mouse_events::kRightPress | platform::mouse_events::kMove, 50, 60);
  // Still the values from the left press at (5, 6): a call-back left behind would have added the
  // right press and the move, and set MOUX to 50.
  EXPECT_EQ(m.st().MOUEVENT, state::EV_LEFT_PRESS);
  EXPECT_EQ(m.st().MOUX, 5);
}

}  // namespace
