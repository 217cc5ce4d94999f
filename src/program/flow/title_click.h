#pragma once

#include "state/book.h"

namespace flow {

// The choice screen's answer when the mouse was answered yes: a typed key, or the code of
// the title the left button presses on. The pointer is shown while it waits and the driver
// is reset afterwards, so no call-back stays installed.
state::Key read_code_or_title_click(state::Book& b);

}  // namespace flow
