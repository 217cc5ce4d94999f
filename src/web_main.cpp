// The colouring book in a web page: page.js passes `--display cga` for ?display=cga, its
// only option (the command-line parser would add a third to the page's code); the drawings
// are preloaded in /drawings and the working folder /book is kept in IndexedDB.
#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "flow/main_loop.h"
#include "host/web_host.h"
#include "platform/pc.h"

extern "C" void cb_web_finished(int code);

namespace {

constexpr int kInternalError = 70;

int run_program(platform::Pc& pc) {
  try {
    flow::run(pc);
    return 0;
  } catch (const platform::Exit& exit) {
    return exit.code;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "colourbook: internal error: %s\n", failure.what());
    return kInternalError;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // emscripten starts with umask 0777: saved pictures would get mode 0 and not read back.
  umask(022);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const bool cga = args.size() == 2 && args[0] == "--display" && args[1] == "cga";
  host::WebHost web;
  platform::Pc pc(cga ? platform::Adapter::cga : platform::Adapter::vga, web, "/dev/lpt1");
  pc.files.set_read_fallback("/drawings");
  const int code = run_program(pc);
  cb_web_finished(code);
  return code;
}
