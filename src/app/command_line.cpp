/*
 * Turns command-line arguments and settings-file entries into one Options value, refusing bad
 * input with a one-line message instead of throwing one of its own. Both entry points,
 * parse_command_line and apply_setting, go through the same table of rules, so a value is checked
 * alike wherever it came from. The command line is parsed on top of a base that earlier
 * apply_setting calls may have filled, which is how it wins over the files. Each setter checks its
 * own value; conflicts between options are judged after the last argument, on the merged result.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

namespace host {
namespace {

// The option accepts 1 to this; 0 cannot be typed, which leaves it free to mean that no scale was
// chosen.
constexpr int kMaxScale = 16;
constexpr int kMostPrintDelay = 3600;

// The adjacent literals are joined at compile time, so COLOURBOOK_VERSION must be defined by the
// build as a quoted string.
constexpr std::string_view kVersion = "colourbook " COLOURBOOK_VERSION "\n";

// The options a settings file may set: what a family sets once for every run.
constexpr std::string_view kSettingNames[] = {
    "display",     "scale",  "fullscreen",  "printer",  "print-style",
    "print-delay", "folder", "user-folder", "drawings", "export"};

// Defaults and option names are written out by hand here, so a change to Options or to the rules
// table needs the same change in this text.
constexpr std::string_view kHelp =
    "Usage: colourbook [OPTION]...\n"
    "The Hebrew colouring book for children.\n"
    "\n"
    "  --display vga|cga    the display the program finds (default vga)\n"
    "  --headless           no window: every event comes from --input\n"
    "  --input FILE         input script of a headless run ('-' reads standard input)\n"
    "  --screenshot FILE    when the run ends, write the screen as an indexed PNG\n"
    "  --trace FILE         write one line for every text drawn:\n"
    "                       text X Y SIZE COLOUR HEX\n"
    "  --printer DEST       a file or device to append printer bytes to, |COMMAND to\n"
    "                       pipe each printout to COMMAND, or lp (the system's default\n"
    "                       printer) or lp:QUEUE: each printout one page through CUPS\n"
    "                       (default LPT1.PRN; a file called lp is ./lp)\n"
    "  --print-style colour|dots  a page on lp in the screen's colours, or the dots of\n"
    "                       the old 9-pin printer (default colour)\n"
    "  --print-delay SECONDS  an F9 this soon after the last printout sent prints\n"
    "                       nothing (default 0)\n"
    "  --drawings DIR       where drawings are looked for after the picture folder\n"
    "                       (default the bundled drawings)\n"
    "  --folder DIR         where pictures are saved and looked for first, and where a\n"
    "                       printer file without a directory goes (default: here)\n"
    "  --user-folder        the folder is $XDG_DATA_HOME/colourbook\n"
    "                       (~/.local/share/colourbook), made when first used\n"
    "  --export DIR|no      also write every saved picture as a PNG into DIR (default\n"
    "                       with --user-folder: Colourbook in your Pictures folder;\n"
    "                       else no)\n"
    "  --scale N            window size: N times the screen (default: fits the desktop)\n"
    "  --fullscreen         start in full screen (Alt+Enter or F11 toggles)\n"
    "  --settings FILE      read this settings file instead of the usual ones\n"
    "  --help               show this text\n"
    "  --version            show the version\n"
    "\n"
    "Settings: /etc/colourbook/colourbook.conf, then\n"
    "$XDG_CONFIG_HOME/colourbook/colourbook.conf (~/.config/colourbook/colourbook.conf);\n"
    "lines `name = value`, # comments, names as the options above without the dashes\n"
    "(display, scale, fullscreen, printer, print-style, print-delay, folder, user-folder,\n"
    "drawings, export; a switch takes yes or no, true or false, on or off, 1 or 0;\n"
    "\"quotes\" keep a value whole). The command line wins over both files, the user's\n"
    "over the system's.\n"
    "A headless run reads no settings file unless --settings names one.\n"
    "\n"
    "Input script lines: key NAME [COUNT], type TEXT, byte HH, mouse move X Y,\n"
    "mouse down left|right, mouse up left|right, idle N, screenshot FILE, close (the\n"
    "window's close button); # comments.\n"
    "\n"
    "Exit codes: 0 finished; 1 no graphics screen or the picture cannot be created;\n"
    "2 the picture cannot be written; DOS I/O codes when a picture cannot be read;\n"
    "3 the input script was used up; 64 bad command line or script line;\n"
    "70 an internal error; 74 a screenshot or the trace could not be written;\n"
    "255 Ctrl+C or Ctrl+Break in the window.\n";

using Setter = std::function<std::string(Options&, std::string_view)>;

// How one option is applied. The setter returns an empty string when it took the value, otherwise
// the message to show.
struct Rule {
  // When false, the setter gets an empty value from the command line but "yes" or "no" from a
  // settings file.
  bool takes_value;
  Setter set;
};

// `what` opens the message and should begin with the dashed option name, because apply_setting
// cuts the dashes off that prefix.
std::string set_text(std::string& field, std::string_view value, std::string_view what) {
  if (value.empty()) return std::string(what) + " must not be empty";
  field = std::string(value);
  return {};
}

// `value` as a whole number from `least` to `most`, into `number`; false for anything else.
bool whole_number(std::string_view value, int least, int most, int& number) {
  int n = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  // The end check refuses trailing text: "3x" parses as 3 but stops before the x. A number too
  // large for int is refused through ec, and from_chars takes no leading space or plus sign.
  if (value.empty() || ec != std::errc{} || end != value.data() + value.size() || n < least ||
      n > most)
    return false;
  // Written only after every check, so a refused value leaves the caller's field as it was.
  number = n;
  return true;
}

std::string set_directory(std::string& field, std::string_view value, std::string_view option) {
  std::error_code ec;
  // The error_code overload makes a path that cannot be examined count as no directory instead of
  // throwing.
  if (value.empty() || !std::filesystem::is_directory(value, ec))
    return std::string(option) + " " + std::string(value) + ": not a directory";
  field = std::string(value);
  return {};
}

// The option table, built on the first call and shared by both entry points. Its keys view string
// literals, so they outlive any lookup, and names must match in full: no abbreviations.
const std::map<std::string_view, Rule>& rules() {
  static const std::map<std::string_view, Rule> table{
      {"--display",
       {true,
        [](Options& o, std::string_view v) -> std::string {
          if (v == "vga")
            o.display = platform::Adapter::vga;
          else if (v == "cga")
            o.display = platform::Adapter::cga;
          else
            return "--display must be vga or cga";
          return {};
        }}},
      {"--headless",
       {false,
        [](Options& o, std::string_view) {
          o.headless = true;
          return std::string{};
        }}},
      {"--input",
       {true, [](Options& o, std::string_view v) { return set_text(o.input, v, "--input FILE"); }}},
      {"--screenshot",
       {true, [](Options& o,
                 std::string_view v) { return set_text(o.screenshot, v, "--screenshot FILE"); }}},
      {"--trace",
       {true, [](Options& o, std::string_view v) { return set_text(o.trace, v, "--trace FILE"); }}},
      {"--printer",
       {true,
        [](Options& o, std::string_view v) -> std::string {
          if (v == "|") return "--printer |COMMAND needs a command";
          // A printer given here replaces one a settings file gave, queue and all.
          o.spooler_queue.reset();
          // An engaged but empty queue means the default one, which differs from the unset state
          // left by the reset above.
          if (v == "lp") o.spooler_queue = "";
          if (v.starts_with("lp:")) {
            if (v.size() == 3) return "--printer lp:QUEUE needs a queue name";
            // For "lp:office" the queue becomes "office", while the printer field below still
            // receives the whole "lp:office".
            o.spooler_queue = std::string(v.substr(3));
          }
          return set_text(o.printer, v, "--printer DEST");
        }}},
      {"--print-style",
       {true,
        [](Options& o, std::string_view v) -> std::string {
          if (v == "colour" || v == "color")
            o.print_style = PrintStyle::colour;
          else if (v == "dots")
            o.print_style = PrintStyle::dots;
          else
            return "--print-style must be colour or dots";
          // Recorded even when the chosen style equals the default, so check_combination can tell
          // a given style from an untouched one.
          o.print_style_given = true;
          return {};
        }}},
      {"--print-delay",
       {true,
        [](Options& o, std::string_view v) -> std::string {
          if (!whole_number(v, 0, kMostPrintDelay, o.print_delay))
            return "--print-delay must be a whole number of seconds from 0 to " +
                   std::to_string(kMostPrintDelay);
          return {};
        }}},
      {"--drawings",
       {true,
        [](Options& o, std::string_view v) { return set_directory(o.drawings, v, "--drawings"); }}},
      {"--scale",
       {true,
        [](Options& o, std::string_view v) -> std::string {
          if (!whole_number(v, 1, kMaxScale, o.scale))
            return "--scale must be a whole number from 1 to " + std::to_string(kMaxScale);
          return {};
        }}},
      {"--fullscreen",
       {false,
        [](Options& o, std::string_view v) {
          // An empty value, as the command line passes for a bare switch, turns it on; only a
          // settings file's "no" turns it off.
          o.fullscreen = v != "no";
          return std::string{};
        }}},
      {"--folder",
       {true,
        [](Options& o, std::string_view v) {
          std::string error = set_directory(o.folder, v, "--folder");
          // The two folder choices exclude each other and the later one wins, so --folder
          // overrides a user-folder setting from the base. A refused directory leaves the earlier
          // choice standing.
          if (error.empty()) o.user_folder = false;
          return error;
        }}},
      {"--user-folder",
       {false,
        [](Options& o, std::string_view v) {
          o.user_folder = v != "no";
          // Cleared only when switching on; "no" keeps a folder that was set before.
          if (o.user_folder) o.folder.clear();
          return std::string{};
        }}},
      {"--export",
       {true,
        [](Options& o, std::string_view v) -> std::string {
          if (v.empty()) return "--export takes a folder or no";
          // "no" stores an engaged empty string, meaning no export, whereas an unset optional
          // leaves the default to apply. A folder really called no can be given as ./no. Whether
          // the folder exists is not checked here.
          o.export_folder = v == "no" ? std::string() : std::string(v);
          return {};
        }}},
      {"--settings",
       {true,
        [](Options& o, std::string_view v) { return set_text(o.settings, v, "--settings FILE"); }}},
      {"--help",
       {false,
        [](Options& o, std::string_view) {
          o.help = true;
          return std::string{};
        }}},
      {"--version",
       {false,
        [](Options& o, std::string_view) {
          o.version = true;
          return std::string{};
        }}},
  };
  return table;
}

// How many single-letter edits make one name the other.
size_t edit_distance(std::string_view a, std::string_view b) {
  // One row of the edit table is enough: after pass i, row[j] is the distance between the first i
  // letters of `a` and the first j of `b`. For "scal" and "scale" the last entry is 1.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Keeps the previous row's entry for j - 1, which the loop overwrites before the replacement
    // case needs it.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      // The three candidates are dropping a letter of `a`, adding one of `b`, and replacing one,
      // which is free when the letters match.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1] ? 1 : 0)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string unknown_setting(std::string_view name) {
  // Some name is suggested however far off the input is; on a tie the strict comparison keeps the
  // earlier one in kSettingNames.
  std::string_view nearest = kSettingNames[0];
  for (std::string_view known : kSettingNames)
    if (edit_distance(name, known) < edit_distance(name, nearest)) nearest = known;
  return "unknown setting " + std::string(name) + " (did you mean " + std::string(nearest) + "?)";
}

// A switch's word in a settings file, as "yes" or "no"; empty for any other word.
std::string_view switch_word(std::string_view value) {
  // The copy is used just for comparing. What is returned views a literal, so it stays valid after
  // this string is gone.
  const std::string lower = lower_case(value);
  for (std::string_view yes : {"yes", "true", "on", "1"})
    if (lower == yes) return "yes";
  for (std::string_view no : {"no", "false", "off", "0"})
    if (lower == no) return "no";
  return {};
}

// Looks at the merged options, so values from the base count as much as typed ones. The first
// conflict found is the one reported.
std::string check_combination(const Options& o) {
  if (o.headless && o.input.empty()) return "--headless needs --input FILE";
  if (!o.headless && !o.input.empty()) return "--input needs --headless";
  if (o.print_style_given && !o.spooler_queue)
    return "--print-style is for --printer lp or lp:QUEUE";
  if (o.headless && (o.scale != 0 || o.fullscreen))
    return "--scale and --fullscreen are for the window, not with --headless";
  return {};
}

}  // namespace

// Works on the ASCII range alone, independent of locale, so the bytes of UTF-8 letters pass
// through unchanged.
std::string lower_case(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// Expects the arguments without the program name, since args[0] is already looked up as an option.
// It stops at the first error, and the options then hold whatever was applied up to that point.
CommandLine parse_command_line(std::span<const std::string_view> args, const Options& base) {
  CommandLine result;
  result.options = base;
  // Tracks names from this command line only, so overriding a value from the base does not count
  // as giving it twice.
  std::map<std::string_view, bool> seen;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    std::string_view value;
    bool inline_value = false;
    // Splits at the first equals sign, so "--printer=|lpr -o a=b" gives the value "|lpr -o a=b".
    if (const size_t eq = name.find('='); name.starts_with("--") && eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      // Needed because an empty value is ambiguous: "--export=" did supply one and must not
      // swallow the next argument.
      inline_value = true;
    }
    // Done before the lookup and the duplicate check, so "-h --help" is reported as given twice.
    if (name == "-h") name = "--help";
    const auto rule = rules().find(name);
    if (rule == rules().end()) {
      result.error = args[i].starts_with("-") ? "unknown option " + std::string(args[i])
                                              : "unexpected argument " + std::string(args[i]);
      return result;
    }
    if (seen[name]) {
      result.error = std::string(name) + " given twice";
      return result;
    }
    seen[name] = true;
    if (rule->second.takes_value && !inline_value) {
      if (i + 1 >= args.size()) {
        result.error = std::string(name) + " needs a value";
        return result;
      }
      // The next argument is taken whatever it looks like, which lets "--input -" work; it also
      // means a word starting with dashes becomes the value.
      value = args[++i];
    } else if (!rule->second.takes_value && inline_value) {
      result.error = std::string(name) + " takes no value";
      return result;
    }
    // Tested after each option, so either order is caught, and before the setter runs.
    if (seen["--folder"] && seen["--user-folder"]) {
      result.error = "--folder and --user-folder together";
      return result;
    }
    result.error = rule->second.set(result.options, value);
    if (!result.error.empty()) return result;
  }
  // A request for help or the version skips the combination check, but an error met in the
  // arguments above has already returned.
  if (!result.options.help && !result.options.version)
    result.error = check_combination(result.options);
  return result;
}

// The name is compared exactly, so the caller must pass it in small letters. The list is consulted
// before the table, which keeps options such as headless or settings out of reach of a settings
// file.
std::string apply_setting(Options& options, std::string_view name, std::string_view value) {
  if (std::find(std::begin(kSettingNames), std::end(kSettingNames), name) ==
      std::end(kSettingNames))
    return unknown_setting(name);
  const std::string option = "--" + std::string(name);
  const auto rule = rules().find(option);
  // Reached only if a name is listed in kSettingNames but has no rule.
  if (rule == rules().end()) return unknown_setting(name);
  if (!rule->second.takes_value) {
    // Setters know just "yes" and "no", so words such as "on" or "0" are translated first.
    if (const std::string_view word = switch_word(value); !word.empty())
      return rule->second.set(options, word);
    return std::string(name) + " takes yes or no (or true/false, on/off, 1/0)";
  }
  // A message such as "--scale must be a whole number from 1 to 16" comes back as "scale must be a
  // whole number from 1 to 16".
  const std::string error = rule->second.set(options, value);
  // The message names the setting as it is written in the file.
  if (error.starts_with(option)) return std::string(name) + error.substr(option.size());
  return error;
}

std::string_view help_text() {
  return kHelp;
}

std::string_view version_text() {
  return kVersion;
}

}  // namespace host
