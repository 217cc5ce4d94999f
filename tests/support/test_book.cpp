/*
 * Sets up a PC inside the test process and opens its graphics mode through the book's own calls,
 * keeping the results in book.st. host, pc and book are built in that order, each using the one
 * before. screen() copies pixels and palette, so later drawing does not alter a Screen already
 * taken.
 */
#include "support/test_book.h"

#include <stdexcept>

#include "port/port_printer.h"

namespace support {
namespace {

host::Script checked(const std::string& text) {
  host::Script script = host::parse_script(text);
  if (!script.errors.empty()) throw std::invalid_argument(script.errors.front());
  return script;
}

}  // namespace

TestBook::TestBook(platform::Adapter adapter, const std::string& script)
    : host(checked(script)), pc(adapter, host), book(pc) {
  pc.printer.connect(port::make_port_printer(printer_file().string()));
  state::State& st = book.st;
  book.gr.DETECTGRAPH(st.GD, st.GM);
  if (st.GM == 4) st.GM = 0;
  book.gr.INITGRAPH(st.GD, st.GM, "");
  if (book.gr.GRAPHRESULT() != 0) throw std::runtime_error("the graphics mode did not open");
  book.gr.SETTEXTSTYLE(0, 0, 1);
  // Read only after INITGRAPH, as the highest colour depends on the mode that was opened.
  st.CL = static_cast<int16_t>(book.gr.GETMAXCOLOR());
  set_layout(adapter);
}

// Changes only GD and the layout in the state; the open graphics mode stays as it is.
void TestBook::set_layout(platform::Adapter adapter) {
  state::State& st = book.st;
  const bool vga = adapter == platform::Adapter::vga;
  st.GD = vga ? platform::kVgaDriver : platform::kCgaDriver;
  st.layout = state::layout_for(st.GD);
}

Screen TestBook::screen() const {
  const platform::Graphics& gr = pc.graphics;
  Screen s;
  s.width = gr.width();
  s.height = gr.height();
  s.pixels.assign(gr.pixels().begin(), gr.pixels().end());
  for (const platform::Rgb& c : gr.palette()) s.palette.push_back({c.r, c.g, c.b});
  return s;
}

}  // namespace support
