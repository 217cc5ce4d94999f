/*
 * Runs the headless host on short input scripts and checks what the program's keyboard and mouse
 * see. The script goes into a TestBook, and the tests then move it forward by polling: KEYPRESSED
 * and READKEY both let the host take script lines. A run that has to end does so by throwing
 * platform::Exit, which is compared by its code.
 */
#include "headless/headless_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/test_book.h"

namespace host {
namespace {

using platform::Adapter;
using platform::Exit;

// A result of -1 means the action returned without ending the run; an exception of another type
// passes through and fails the test.
int stop_code(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exit& exit) {
    return exit.code;
  }
  return -1;
}

TEST(HeadlessHost, Poll_TakesOneLinePerPoll_AndIdleNForNPolls) {
  support::TestBook t(Adapter::vga, "type ab\nidle 3\nkey Up 2\n");
  platform::Keyboard& kb = t.pc.keyboard;

  EXPECT_EQ(kb.READKEY(), 'a');
  EXPECT_EQ(kb.READKEY(), 'b');
  for (int poll = 1; poll <= 3; ++poll) EXPECT_FALSE(kb.KEYPRESSED()) << "idle poll " << poll;
  EXPECT_TRUE(kb.KEYPRESSED());
  // The key line is used up as soon as its keys are queued, though none of its four bytes has been
  // read yet.
  EXPECT_EQ(t.host.lines_left(), 0u);
  const std::vector<uint8_t> up_twice{0x00, 0x48, 0x00, 0x48};
  for (const uint8_t expected : up_twice) EXPECT_EQ(kb.READKEY(), expected);
  EXPECT_EQ(stop_code([&] { kb.READKEY(); }), kScriptUsedUp);
}

TEST(HeadlessHost, Poll_ScreenshotLine_WritesTheScreenAndGoesOnInTheSamePoll) {
  support::TempDir out;
  const auto file = out.path / "now.png";
  support::TestBook t(Adapter::cga, "screenshot " + file.string() + "\ntype x\n");
  t.book.gr.PUTPIXEL(3, 4, 2);

  EXPECT_EQ(t.book.kb.READKEY(), 'x');

  const support::Screen shot = support::read_png(file);
  EXPECT_EQ(shot.width, 320);
  EXPECT_EQ(shot.height, 200);
  EXPECT_EQ(shot.at(3, 4), 2);
  EXPECT_EQ(shot.at(4, 4), 0);
  EXPECT_EQ(shot.palette.size(), 4u);
}

TEST(HeadlessHost, Poll_ScreenshotThatCannotBeWritten_StopsTheRun) {
  support::TempDir out;
  support::TestBook t(Adapter::vga,
                      "screenshot " + (out.path / "no" / "such.png").string() + "\ntype x\n");
  // The directory "no" does not exist, so the run has to end before the "type x" line can supply a
  // key.
  EXPECT_EQ(stop_code([&] { t.book.kb.READKEY(); }), kHostWriteFailed);
}

TEST(HeadlessHost, Poll_EmptyScript_EndsTheRunAtTheFirstPoll) {
  support::TestBook t(Adapter::vga, "# nothing to do\n");
  EXPECT_EQ(stop_code([&] { t.book.kb.KEYPRESSED(); }), kScriptUsedUp);
}

struct Event {
  uint16_t condition, x, y;
  bool operator==(const Event&) const = default;
};

void record(void* events, uint16_t condition, uint16_t, uint16_t x, uint16_t y) {
  static_cast<std::vector<Event>*>(events)->push_back({condition, x, y});
}

struct MouseCase {
  Adapter adapter;
  uint16_t x100, x101;  // driver x for screen x 100 and 101
};

class HeadlessMouse : public testing::TestWithParam<MouseCase> {};

TEST_P(HeadlessMouse, Poll_MouseLines_ReachTheCallBackInDriverCoordinates) {
  support::TestBook t(GetParam().adapter,
                      "mouse move 100 50\nmouse down left\nmouse up left\nmouse down right\n"
                      "mouse move 101 51\nmouse up right\n");
  std::vector<Event> events;
  // The mask 31 is 1+2+4+8+16, which covers each condition expected below.
  t.pc.mouse.set_event_handler(31, record, &events);

  // One mouse line is taken per poll, and it yields no key.
  for (int poll = 0; poll < 6; ++poll) EXPECT_FALSE(t.pc.keyboard.KEYPRESSED());

  const uint16_t x = GetParam().x100, x_next = GetParam().x101;
  const std::vector<Event> expected{{1, x, 50}, {2, x, 50},      {4, x, 50},
                                    {8, x, 50}, {1, x_next, 51}, {16, x_next, 51}};
  EXPECT_EQ(events, expected);
}

// In the CGA case the driver's x is twice the screen's, so 101 becomes 202, while y stays as it
// is.
INSTANTIATE_TEST_SUITE_P(Adapters, HeadlessMouse,
                         testing::Values(MouseCase{Adapter::vga, 100, 101},
                                         MouseCase{Adapter::cga, 200, 202}));

}  // namespace
}  // namespace host
