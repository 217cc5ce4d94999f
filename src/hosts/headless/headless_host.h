#pragma once

#include <cstddef>
#include <string>

#include "headless/input_script.h"
#include "platform/host.h"

namespace host {

// Exit code when the host could not write a screenshot or the trace (sysexits' EX_IOERR).
inline constexpr int kHostWriteFailed = 74;
// Exit code when a headless run's input script is used up.
inline constexpr int kScriptUsedUp = 3;

// The host of a headless run: no window, every event from a checked input script. One poll
// takes the next line: a key line gives its keys, a mouse line its event, `idle N` is taken
// by N polls, a screenshot line is written and the same poll goes on with the next line. A
// poll that finds the script used up stops the run with kScriptUsedUp. SIGTERM and SIGHUP
// come as a close line at the next poll. Never sleeps: the wait of a poll does not matter
// here. A screenshot line's relative file counts from `start_folder` (where the book was
// started) when one is given, as --screenshot does.
class HeadlessHost : public platform::Host {
 public:
  explicit HeadlessHost(Script script, std::string start_folder = {})
      : script_(std::move(script)), start_folder_(std::move(start_folder)) {}

  bool open_screen(int width, int height) override;
  void close_screen() override {}
  platform::Events poll(const platform::Screen& screen, platform::Wait wait) override;

  // Lines not taken yet, for tests that check how far a run got.
  size_t lines_left() const { return script_.lines.size() - next_; }

 private:
  Script script_;
  std::string start_folder_;
  size_t next_ = 0;
  int idle_left_ = 0;
};

}  // namespace host
