#pragma once

#include <string>

#include "headless/headless_host.h"
#include "platform/pc.h"
#include "state/book.h"
#include "support/run_book.h"

namespace support {

// A real headless PC in this process, with the graphics mode open for its adapter as the
// program opens it (GD, GM, CL and the size-1 text style set), and the layout state of that
// adapter. `script` is an input script that the keyboard and mouse read from; a bad script
// throws std::invalid_argument. The printer writes to printer_file() in a fresh directory.
struct TestBook {
  explicit TestBook(platform::Adapter adapter = platform::Adapter::vga,
                    const std::string& script = "");

  // GD and the layout as the graphics mode sets them for this adapter.
  void set_layout(platform::Adapter adapter);
  std::filesystem::path printer_file() const { return dir.path / "printer.prn"; }
  // The screen now, as a screenshot would hold it.
  Screen screen() const;

  TempDir dir;
  host::HeadlessHost host;
  platform::Pc pc;
  state::Book book;
};

}  // namespace support
