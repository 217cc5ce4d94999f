#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// An indexed screenshot: one colour number per pixel.
struct Screen {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<std::array<uint8_t, 3>> palette;  // red, green, blue of each colour number
  // Throws std::out_of_range off the screen, so a wrong coordinate fails loudly.
  uint8_t at(int x, int y) const;
  bool empty() const { return pixels.empty(); }
};

// Reads an indexed PNG (colour type 3) as the binary writes it, one byte a pixel whatever its
// bit depth; throws std::runtime_error for anything else.
Screen read_png(const std::filesystem::path& file);

// A fresh directory, removed with everything in it.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path path;
};

struct Run {
  int exit_code = -1;              // 128 + N when killed by signal N
  bool timed_out = false;          // killed for taking longer than its limit
  std::string err;                 // standard error
  std::string out;                 // standard output
  Screen screen;                   // the --screenshot written at the end; empty when there is none
  std::vector<std::string> trace;  // the --trace lines
  long peak_kib = 0;               // the most memory it or any process it waited for held at once
};

// How long a run may take before it is killed, and where its standard input comes from
// (a file, FIFO or device; empty: the text the call gives).
struct Limits {
  int ms = 60'000;
  std::filesystem::path standard_input;
};

// Runs the real binary headless on `script` (the text of an input script) with its
// screenshot and trace, plus `args`, in `dir` as current directory (a fresh one when
// empty). Unless `args` name --drawings, the drawings directory is an empty one, so no
// bundled drawing is found by accident. A run that takes longer than its limit is killed.
Run run_book(const std::string& script, const std::vector<std::string>& args = {},
             const std::filesystem::path& dir = {}, const Limits& limits = {});

// Runs the binary with exactly `args` (no script, no screenshot), for command-line tests.
Run run_binary(const std::vector<std::string>& args, const std::filesystem::path& dir = {},
               const std::string& standard_input = "");

// Runs any `program` (a tool of the build) the same way.
Run run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                const std::filesystem::path& dir = {}, const std::string& standard_input = "");

// Runs `program` with exactly `args` within `limits`.
Run run_limited(const std::filesystem::path& program, const std::vector<std::string>& args,
                const std::filesystem::path& dir, const Limits& limits);

// The line the --trace file holds for `text` drawn at (x, y).
std::string trace_line(int x, int y, int size, int colour, std::string_view text);

// The bundled drawings of the build tree (fl1.pic ...), for tests that need real pictures.
std::filesystem::path bundled_drawings();

// Runs the tool `name` of the build (mkpic, col2png, escp2png) the same way.
Run run_tool(const std::string& name, const std::vector<std::string>& args,
             const std::filesystem::path& dir = {});

}  // namespace support
