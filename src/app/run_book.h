#pragma once

#include <exception>
#include <string>

#include "flow/main_loop.h"
#include "platform/pc.h"

// The top of a run, for each host's main: the program on `pc` until it ends, and the exit
// code it ends with. A failure the program has no code for is told to `complain` (one line)
// and ends with kInternalError.
inline constexpr int kInternalError = 70;  // EX_SOFTWARE

template <typename Complain>
int run_book(platform::Pc& pc, Complain complain) {
  try {
    flow::run(pc);
    return 0;
  } catch (const platform::Exit& exit) {
    return exit.code;
  } catch (const std::exception& failure) {
    complain(std::string("internal error: ") + failure.what());
    return kInternalError;
  } catch (...) {
    complain("internal error");
    return kInternalError;
  }
}
