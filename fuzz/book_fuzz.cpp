// The whole book, headless, on both displays. One input holds a drawing file, a coloured
// picture and an input script:
//   2 bytes  drawing length D (little-endian)
//   3 bytes  coloured-picture length C (little-endian)
//   D bytes  fl1.pic, C bytes fl1.col, the rest the input script.
// Both files lie in a private current directory; a run may save over fl1.col, which the
// next input writes again. Repeat counts are cut short so a run stays quick, and every
// screenshot goes to one file of that directory.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "flow/main_loop.h"
#include "headless/headless_host.h"
#include "headless/input_script.h"
#include "platform/pc.h"
#include "port/port_printer.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kHeader = 5;
constexpr size_t kLargestScript = 8192;
constexpr int kMostRepeats = 40;

// The directory the runs work in: made at the first input, current from then on, and
// removed with everything in it when the process ends.
class PrivateDirectory {
 public:
  PrivateDirectory() {
    std::string pattern = (fs::temp_directory_path() / "colourbook-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) std::abort();
    path_ = pattern;
  }
  ~PrivateDirectory() {
    std::error_code ignored;
    fs::current_path(path_.parent_path(), ignored);
    fs::remove_all(path_, ignored);
  }

 private:
  fs::path path_;
};

void write_file(const char* name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

void tame(host::Script& script) {
  for (host::ScriptLine& line : script.lines) {
    line.count = std::min(line.count, kMostRepeats);
    if (line.kind == host::ScriptLine::Kind::screenshot) script.set_file(line, "screenshot.png");
  }
}

void run_on(platform::Adapter adapter, const host::Script& script) {
  host::HeadlessHost host(script);
  platform::Pc pc(adapter, host);
  pc.printer.connect(port::make_port_printer("printer.prn"));
  try {
    flow::run(pc);
  } catch (const platform::Exit&) {
  }
  // However the run ended, a save left no temporary file beside the picture (a new start's
  // fl1.col.bak is the earlier picture, kept on purpose).
  for (const auto& entry : fs::directory_iterator("."))
    if (entry.path().filename().string().starts_with("fl1.col.cb-")) std::abort();
  fs::remove("printer.prn");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return -1;
  const size_t drawing = data[0] | size_t{data[1]} << 8;
  const size_t coloured = data[2] | size_t{data[3]} << 8 | size_t{data[4]} << 16;
  const std::string_view rest(reinterpret_cast<const char*>(data) + kHeader, size - kHeader);
  if (drawing + coloured > rest.size() || rest.size() - drawing - coloured > kLargestScript)
    return -1;
  static const PrivateDirectory directory;
  host::Script script = host::parse_script(rest.substr(drawing + coloured));
  if (!script.errors.empty()) return 0;
  tame(script);
  for (const platform::Adapter adapter : {platform::Adapter::vga, platform::Adapter::cga}) {
    write_file("fl1.pic", rest.substr(0, drawing));
    write_file("fl1.col", rest.substr(drawing, coloured));
    run_on(adapter, script);
  }
  return 0;
}
