// The colouring book in a web page: page.js passes `--display cga` for ?display=cga; the
// drawings are preloaded in /drawings and the working folder /book is kept in IndexedDB.
#include <sys/stat.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "flow/book.h"
#include "host/command_line.h"
#include "host/web_host.h"
#include "platform/pc.h"

extern "C" void cb_web_finished(int code);

namespace {

constexpr int kInternalError = 70;

int run_program(platform::Pc& pc) {
  try {
    return flow::run(pc);
  } catch (const platform::HostStop& stop) {
    return stop.exit_code;
  } catch (const std::exception& failure) {
    std::cerr << "colourbook: internal error: " << failure.what() << '\n';
    return kInternalError;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // emscripten starts with umask 0777: saved pictures would get mode 0 and not read back.
  umask(022);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const host::CommandLine command_line = host::parse_command_line(args);
  if (!command_line.error.empty()) {
    std::cerr << "colourbook: " << command_line.error << '\n';
    cb_web_finished(host::kUsageError);
    return host::kUsageError;
  }
  host::WebHost web;
  platform::Pc pc(command_line.options.display, web, "/dev/lpt1");
  pc.files.set_read_fallback("/drawings");
  web.attach(pc);
  const int code = run_program(pc);
  cb_web_finished(code);
  return code;
}
