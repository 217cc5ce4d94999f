#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/printer_stream.h"

namespace platform {

// A dump of the widest screen is 26 KB; a printer takes no more than this of one dump.
inline constexpr size_t kMostDumpBytes = size_t{1} << 20;

// What stands at the end of the printer cable. The printer stream calls it, and nothing else
// does; none of its calls may make the book wait for the machine's printer.
class Printer {
 public:
  virtual ~Printer() = default;

  // The first byte of a dump is coming: the screen still shows what the dump will read.
  // False when the printer cannot be reached; the dump is then lost.
  virtual bool begin_dump() = 0;
  // Takes one group of bytes whole, or returns false: a printer that does not take them at
  // once is a failing printer.
  virtual bool take(std::span<const uint8_t> group) = 0;
  // The dump is over, whether or not every group was taken. Returns at once.
  virtual void end_dump() = 0;
  // The run is ending: waits at most `limit_ms` milliseconds for printouts still under way,
  // then leaves them.
  virtual void finish(int limit_ms) = 0;
};

}  // namespace platform
