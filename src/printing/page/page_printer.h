#pragma once

#include <memory>

#include "platform/printer.h"

namespace page {

// The page's printer: each dump goes on to `device` (the page's printer device, which keeps its
// bytes) as it comes, and when it ends its two sheets — the picture in colour and the 9-pin
// printer's dots, made by the same code that prints them through the spooler — are handed to
// the page's printout, before the device hears of the end. Never waits.
std::unique_ptr<platform::Printer> make_web_printer(std::unique_ptr<platform::Printer> device);

}  // namespace page
