#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/host.h"
#include "platform/printer_stream.h"

namespace platform {

// A dump of the widest screen is 26 KB; a printer takes no more than this of one dump.
inline constexpr size_t kMostDumpBytes = size_t{1} << 20;

// What stands at the end of the printer cable. The printer stream calls it, and nothing else
// does; none of its calls may make the book wait for the machine's printer.
class Printer {
 public:
  virtual ~Printer() = default;

  // The first byte of a dump is coming. `screen` is what the dump will read, valid only during
  // the call: a printer keeps a copy of what it needs. False when the printer cannot be
  // reached; the dump is then lost.
  virtual bool begin_dump(const Screen& screen) = 0;
  // Takes one group of bytes whole, or returns false: a printer that does not take them at
  // once is a failing printer.
  virtual bool take(std::span<const uint8_t> group) = 0;
  // The dump is over, whether or not every group was taken. Returns at once.
  virtual void end_dump() = 0;
  // The run is ending: waits at most `limit_ms` milliseconds for printouts still under way,
  // then leaves them. False when one is left under way: what it holds is then the process's
  // to let go at its end.
  virtual bool finish(int limit_ms) = 0;
};

}  // namespace platform
