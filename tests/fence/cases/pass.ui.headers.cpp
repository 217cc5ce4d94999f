// Any standard header, and the words the machine's calls are named by, as names of our own:
// this compiles with the fence and its archive passes the check.
// library: cb_ui
// check: link
// expect:
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <ranges>
#include <sstream>
#include <thread>
#include <vector>

#include "state/book.h"

namespace ui {
namespace {

struct Log {
  std::vector<int> lines;
  void write(int line) { lines.push_back(line); }
  void remove(int line) { lines.erase(std::remove(lines.begin(), lines.end(), line), lines.end()); }
};

}  // namespace

size_t kept_lines(const state::Book& b) {
  auto log = std::make_unique<Log>();
  log->write(b.st.CURX);
  log->write(2);
  log->remove(2);
  const std::chrono::milliseconds time{static_cast<int>(log->lines.size())};
  return static_cast<size_t>(time.count());
}

}  // namespace ui
