// The time of day from the C++ library is the machine's clock all the same.
// library: cb_print
// check: link
// expect: calls std::chrono::_V2::system_clock::now(): it reaches the machine
#include <chrono>

namespace print {
long long stamp() {
  return std::chrono::system_clock::now().time_since_epoch().count();
}
}  // namespace print
