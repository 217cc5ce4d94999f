// SIGTERM and SIGHUP reach a headless run as its close line does: a picture being coloured
// that has changed is saved as F10 saves it and the run ends with 0; elsewhere the run ends
// at once with 0 and writes nothing. The run waits in a long idle stretch after a
// screenshot that tells the test it has got there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/run_book.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

const std::string kColoured =
    "type n\ntype 1\ntype y\nkey Down 4\nkey Enter\nkey F2\nkey Right 3\n"
    "key Enter\n";

// The binary on `script` in `dir`, sent `signal` once it has written ready.png; its exit code
// (128 + N when a signal N killed it), or -1 when it never got there.
int run_until_signalled(const std::string& script, const fs::path& dir, int signal) {
  std::string waiting = script + "screenshot ready.png\n";
  for (int i = 0; i < 200; ++i) waiting += "idle 1000000\n";
  support::write_text(dir / "script", waiting);
  const std::string drawings = support::bundled_drawings().string();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    execl(COLOURBOOK_BINARY, COLOURBOOK_BINARY, "--headless", "--input", "script", "--drawings",
          drawings.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  bool ready = false;
  for (int look = 0; look < 600 && !ready; ++look) {
    ready = fs::exists(dir / "ready.png");
    if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, ready ? signal : SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!ready) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Case {
  const char* what;
  int signal;
  std::string keys;
  bool saved;  // fl1.col must be what F10 saves after the same keys
};

class SignalHeadless : public testing::TestWithParam<Case> {};

TEST_P(SignalHeadless, SavesAChangedPictureAsF10AndEndsWithZero) {
  const Case& c = GetParam();
  support::TempDir dir;
  EXPECT_EQ(run_until_signalled(c.keys, dir.path, c.signal), 0) << c.what;
  if (!c.saved) {
    EXPECT_FALSE(fs::exists(dir.path / "fl1.col")) << c.what;
    return;
  }
  support::TempDir f10;
  const support::Run run = support::run_book(
      c.keys + "key F10\n", {"--drawings", support::bundled_drawings().string()}, f10.path);
  ASSERT_EQ(run.exit_code, 3) << run.err;
  ASSERT_TRUE(fs::exists(dir.path / "fl1.col")) << c.what;
  EXPECT_TRUE(support::read_bytes(dir.path / "fl1.col") ==
              support::read_bytes(f10.path / "fl1.col"))
      << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, SignalHeadless,
                         testing::Values(Case{"SIGTERM while colouring", SIGTERM, kColoured, true},
                                         Case{"SIGHUP while colouring", SIGHUP, kColoured, true},
                                         Case{"SIGTERM with nothing coloured", SIGTERM,
                                              "type n\ntype 1\ntype y\n", false},
                                         Case{"SIGHUP at the choice screen", SIGHUP, "type n\n",
                                              false}));

}  // namespace
