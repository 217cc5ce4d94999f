// The book's command line: the input is its arguments, separated by NUL bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kMostArguments = 64;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> args;
  size_t start = 0;
  while (start <= text.size() && args.size() < kMostArguments) {
    const size_t end = std::min(text.find('\0', start), text.size());
    args.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  const host::CommandLine line = host::parse_command_line(args);
  // A command line taken as good has every option within bounds and a script exactly
  // when it is headless; --help and --version end it before the rest is looked at.
  const host::Options& o = line.options;
  if (line.error.empty() && !o.help && !o.version &&
      (o.scale < 0 || o.printer.empty() || o.headless == o.input.empty()))
    std::abort();
  return 0;
}
