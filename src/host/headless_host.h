#pragma once

#include <cstddef>

#include "host/input_script.h"
#include "platform/console.h"
#include "platform/pc.h"

namespace host {

// Exit code when the host could not write a screenshot or the trace (sysexits' EX_IOERR).
inline constexpr int kHostWriteFailed = 74;
// Exit code when a headless run's input script is used up.
inline constexpr int kScriptUsedUp = 3;

// The console of a headless run: no window, every event from a checked input script. One
// poll takes the next line: a key line fills the keyboard buffer, a mouse line is reported
// to the driver, `idle N` is taken by N polls, a screenshot line is written and the same
// poll goes on with the next line. A poll that finds the script used up throws
// HostStop{kScriptUsedUp}. Never sleeps: the wait of a poll does not matter here.
class HeadlessHost : public platform::Console {
 public:
  explicit HeadlessHost(Script script) : script_(std::move(script)) {}

  // The devices the events go to; must be called before the first poll.
  void attach(platform::Pc& pc) { pc_ = &pc; }

  bool open_screen(int width, int height) override;
  void close_screen() override {}
  void poll(platform::Wait wait) override;

  // Lines not taken yet, for tests that check how far a run got.
  size_t lines_left() const { return script_.lines.size() - next_; }

 private:
  void mouse_event(const ScriptLine& line);

  Script script_;
  size_t next_ = 0;
  int idle_left_ = 0;
  platform::Pc* pc_ = nullptr;
};

}  // namespace host
