#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/printer.h"

namespace printing {

// `printer` with a pause between printouts: a dump that begins within `pause` of the last one
// it took is not taken, and `too_soon` is told how many whole seconds are left, on the
// book's thread. With a pause of 0 every dump goes through. The host puts it in front of the
// printer it connects.
std::unique_ptr<platform::Printer> paced(std::unique_ptr<platform::Printer> printer,
                                         std::chrono::milliseconds pause,
                                         std::function<void(int seconds_left)> too_soon);

}  // namespace printing
