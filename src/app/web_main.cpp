// The colouring book in a web page: page.js passes `--display cga` for ?display=cga, its
// only option (the command-line parser would add a third to the page's code); the drawings
// are preloaded in /drawings; the working folder /book is in the page's memory, and each saved
// picture also in the browser's storage (src/hosts/web/storage.js).
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/run_book.h"
#include "page/page_printer.h"
#include "platform/pc.h"
#include "port/port_printer.h"
#include "web/web_host.h"

extern "C" void cb_web_finished(int code);

int main(int argc, char** argv) {
  // emscripten starts with umask 0777: saved pictures would get mode 0 and not read back.
  umask(022);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const bool cga = args.size() == 2 && args[0] == "--display" && args[1] == "cga";
  host::WebHost web;
  platform::Pc pc(cga ? platform::Adapter::cga : platform::Adapter::vga, web);
  // The printer device keeps the dump's bytes for the page; the sheets come from the printer.
  pc.printer.connect(page::make_web_printer(port::make_port_printer("/dev/lpt1")));
  pc.files.set_read_fallback("/drawings");
  const int code = run_book(pc, [](const std::string& message) {
    std::fprintf(stderr, "colourbook: %s\n", message.c_str());
  });
  cb_web_finished(code);
  return code;
}
