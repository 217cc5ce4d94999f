#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/printer.h"

namespace port {

// Where a printer says what the user should know and the book has no words for.
using Complain = std::function<void(const std::string&)>;

// "|COMMAND": one run of `/bin/sh -c COMMAND` a dump, the bytes on its standard input, each
// run after the one before has ended; anything else: a file or device path, the bytes
// appended, the file made at the first dump. A link on the path is followed only where the
// user made it; another is told to `complain` and the dump is lost. A regular file gets each
// whole dump as it ends, in one append under the file's lock; a device, a FIFO or a command
// gets the whole dump at its end from a thread of its own, at its own pace, so dumps arrive in
// order and whole and the book never waits; a FIFO without a reader loses the dump.
std::unique_ptr<platform::Printer> make_port_printer(const std::string& destination,
                                                     Complain complain = {});

}  // namespace port
