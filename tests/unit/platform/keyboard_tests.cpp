/*
 * Tests how the keyboard passes on the end of a run that the host reports with its events. Each
 * case queues events in a scripted host, builds a Pc over it and reads keys, which makes the
 * keyboard poll the host. An ending shows either as an Exit thrown out of READKEY or, for a close
 * request while a close key is set, as that key.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "platform/pc.h"

namespace platform {
namespace {

// Hands out the events it is given, one poll each, and counts the polls.
class ScriptedHost : public Host {
 public:
  bool open_screen(int, int) override { return true; }
  void close_screen() override {}
  Events poll(const Screen&, Wait) override {
    ++polls;
    if (events.empty()) return {};
    Events next = events.front();
    events.pop_front();
    return next;
  }

  std::deque<Events> events;
  int polls = 0;
};

Events ending(Events::Ending how, int code = 0, std::vector<Key> keys = {}) {
  Events e;
  e.ending = how;
  e.exit_code = code;
  e.keys = std::move(keys);
  return e;
}

// -1 means that READKEY returned a key and threw no Exit; the cases expect 0 or 255, so it cannot
// be mistaken for a code.
int exit_code_of_next_key(Keyboard& keyboard) {
  try {
    keyboard.READKEY();
  } catch (const Exit& exit) {
    return exit.code;
  }
  return -1;
}

TEST(Keyboard, CloseEndsTheRunAtOnceWithoutACloseKey) {
  ScriptedHost host;
  Pc pc(Adapter::vga, host);
  host.events.push_back(ending(Events::Ending::close_requested));
  EXPECT_EQ(exit_code_of_next_key(pc.keyboard), 0);
}

TEST(Keyboard, CloseWithACloseKeyComesAsThatKeyUntilTheKeyIsCleared) {
  ScriptedHost host;
  Pc pc(Adapter::vga, host);
  pc.keyboard.set_close_key(keys::kF10);
  host.events.push_back(ending(Events::Ending::close_requested, 0, {'a'}));
  // The keys typed before the close come first.
  EXPECT_EQ(pc.keyboard.READKEY(), 'a');
  EXPECT_TRUE(pc.keyboard.close_requested());
  for (int i = 0; i < 3; ++i) {
    // A special key takes two reads, kSpecial and then its code; three rounds show that the close
    // key keeps coming.
    EXPECT_EQ(pc.keyboard.READKEY(), keys::kSpecial);
    EXPECT_EQ(pc.keyboard.READKEY(), keys::kF10);
  }
  EXPECT_TRUE(pc.keyboard.KEYPRESSED());
  EXPECT_EQ(host.polls, 1) << "the host is not asked again after the close";
  // Takes one whole pair, so that the close key is cleared between keys and not between the halves
  // of one.
  pc.keyboard.READKEY();
  pc.keyboard.READKEY();
  pc.keyboard.set_close_key(std::nullopt);
  EXPECT_EQ(exit_code_of_next_key(pc.keyboard), 0);
}

TEST(Keyboard, StopStaysImmediateWithACloseKey) {
  ScriptedHost host;
  Pc pc(Adapter::vga, host);
  pc.keyboard.set_close_key(keys::kF10);
  host.events.push_back(ending(Events::Ending::stop, 255));
  EXPECT_EQ(exit_code_of_next_key(pc.keyboard), 255);
  EXPECT_FALSE(pc.keyboard.close_requested());
}

}  // namespace
}  // namespace platform
