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
  int print_delay = 0;   // seconds after a printout sent in which F9 sends none
  std::string drawings;  // empty: the bundled drawings
  int scale = 0;         // 0: the largest that fits the desktop
  bool fullscreen = false;
  std::string folder;        // where pictures go; empty: the current directory
  bool user_folder = false;  // the folder is the user's data folder (folder stays empty)
  // Where each save is also written as a PNG: unset, the default (with the user folder the
  // user's Pictures folder, else none); empty, none.
  std::optional<std::string> export_folder;
  std::string settings;  // the one settings file to read; empty: the usual ones
  bool help = false;
  bool version = false;
};

struct CommandLine {
  Options options;
  std::string error;  // one line saying what is wrong; empty when the command line is good
};

// Checks every option (and that a --drawings or --folder directory exists) before anything
// runs. The options start from `base` (what the settings files said), so the command line
// wins over them.
CommandLine parse_command_line(std::span<const std::string_view> args, const Options& base = {});

// Sets one option by its long name without the dashes ("scale", "3"), as a settings line
// does; a switch takes yes/no, true/false, on/off or 1/0 in any case. Returns what is wrong
// (an unknown name with the nearest known one), empty when it was taken.
std::string apply_setting(Options& options, std::string_view name, std::string_view value);

// `text` with its ASCII capitals made small: settings' names and switch words are read in
// any case.
std::string lower_case(std::string_view text);

// The --version text.
std::string_view version_text();

// The --help text.
std::string_view help_text();

}  // namespace host
