#pragma once

#include <string>

#include "spool/outcome.h"

namespace host {

// What the desktop's notice says, in the family's words.
struct Notice {
  std::string summary, body;
};

// A printout sent to the spooler's queue, or lost and why.
Notice printout_notice(const spool::Outcome& outcome);
// An F9 within the print delay: nothing was sent; another may go in `seconds_left` seconds.
Notice too_soon_notice(int seconds_left);

}  // namespace host
