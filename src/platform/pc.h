#pragma once

#include <string>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/printer_stream.h"
#include "platform/record_file.h"

namespace platform {

// The whole emulated PC that one run of the program uses. Made by the host, which keeps
// the console; the program gets the devices.
struct Pc {
  Pc(Adapter adapter, Console& console, std::string printer_destination)
      : graphics(adapter, console),
        keyboard(console),
        mouse(graphics),
        printer(std::move(printer_destination)) {}

  Graphics graphics;
  Keyboard keyboard;
  MouseDriver mouse;
  PrinterStream printer;
  Files files;
};

}  // namespace platform
