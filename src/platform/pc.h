#pragma once

#include <string>

#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/printer_stream.h"
#include "platform/record_file.h"

namespace platform {

// The whole emulated PC that one run of the program uses, on a host that outlives it. Made
// by the top of the run; the program gets the devices.
struct Pc {
  // The printer stream has no printer until the host connects one (printer.h).
  Pc(Adapter adapter, Host& host)
      : graphics(adapter, host),
        mouse(graphics),
        keyboard(host, graphics, mouse),
        printer(graphics) {}

  Graphics graphics;
  MouseDriver mouse;
  Keyboard keyboard;
  PrinterStream printer;
  Files files;
};

}  // namespace platform
