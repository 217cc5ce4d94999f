// The program ends by platform::Exit only, so that every device is released.
// library: cb_flow
// check: compile
// expect: program_code_may_not_call_exit_the_platform_does_that
#include <cstdlib>

namespace flow {
void give_up() {
  std::exit(1);
}
}  // namespace flow
