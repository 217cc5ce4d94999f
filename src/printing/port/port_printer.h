#pragma once

#include <memory>
#include <string>

#include "platform/printer.h"

namespace port {

// "|COMMAND": one run of `/bin/sh -c COMMAND` a dump, the bytes on its standard input, each
// run after the one before has ended; anything else: a file or device path, the bytes
// appended, the file made at the first byte. A regular file takes each group at once; a
// device, a FIFO or a command gets the whole dump at its end from a thread of its own, at its
// own pace, so dumps arrive in order and whole and the book never waits; a FIFO without a
// reader loses the dump.
std::unique_ptr<platform::Printer> make_port_printer(const std::string& destination);

}  // namespace port
