// The tests' main: the process ignores SIGPIPE as the book's own start does, so a printer
// command or a pipe that stops reading is a failed write here too.
#include <gtest/gtest.h>
#include <signal.h>

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
