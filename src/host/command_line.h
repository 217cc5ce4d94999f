#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/graphics.h"

namespace host {

// Exit code for a bad command line or a bad script line (sysexits' EX_USAGE).
inline constexpr int kUsageError = 64;

// How a printout on the spooler looks.
enum class PrintStyle { colour, dots };

struct Options {
  platform::Adapter display = platform::Adapter::vga;
  bool headless = false;
  std::string input;       // script file, "-" for standard input; only with --headless
  std::string screenshot;  // empty: none
  std::string trace;       // empty: none
  std::string printer = "LPT1.PRN";
  // --printer lp or lp:QUEUE: the spooler's queue ("" its default queue); unset otherwise.
  std::optional<std::string> spooler_queue;
  PrintStyle print_style = PrintStyle::colour;
  bool print_style_given = false;
  std::string drawings;  // empty: the bundled drawings
  int scale = 0;         // 0: the largest that fits the desktop
  bool fullscreen = false;
  bool help = false;
};

struct CommandLine {
  Options options;
  std::string error;  // one line saying what is wrong; empty when the command line is good
};

// Checks every option (and that a --drawings directory exists) before anything runs.
CommandLine parse_command_line(std::span<const std::string_view> args);

// The --help text.
std::string_view help_text();

}  // namespace host
