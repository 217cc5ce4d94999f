// colourbook-escp2png: an Epson ESC/P printer stream -> one PNG for each printed sheet.
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/output_file.h"
#include "escp/escp_printer.h"
#include "escp2png/paper_size.h"
#include "escp2png/sheet_png.h"

namespace escp2png {

using escp::Paper;
using escp::Report;
using escp::Sheet;
namespace {

constexpr int kWritten = 0;
constexpr int kNotWritten = 1;
constexpr int kBadCommandLine = 64;
constexpr int kLowestDpi = 72;
constexpr int kHighestDpi = 720;
// The book's printer file after some 800 dumps; past this a stream is not one a person made.
constexpr size_t kMostStreamBytes = size_t{16} << 20;
// Enough for every dump of a long day's colouring, one a sheet, within a second or two.
constexpr size_t kMostSheets = 300;

constexpr std::string_view kUsage =
    R"(usage: colourbook-escp2png [--dpi N] [--paper a4|letter] [--sheet-per-dump] STREAM [SHEET.png]
Shows what an Epson dot-matrix printer would put on paper for STREAM, the bytes sent to it
(the colouring book's LPT1.PRN, or any file given to --printer): every dot black on white,
at the printer's own proportions, on continuous paper whose first line starts 1/4 inch
from the top and left edges. Text is not drawn, and blank sheets are left out. The first
sheet goes to SHEET.png (STREAM with .png in place of its extension when not given), the
next to SHEET-2.png and so on; the names written are listed on standard output. STREAM -
reads standard input; SHEET.png - writes the one sheet to standard output and nothing else.
  --dpi N            pixels per inch of the sheets (72 to 720, default 360)
  --paper a4|letter  the sheets' size (default the system's paper, from libpaper)
  --sheet-per-dump   each of the book's printouts begins a sheet of its own, so none is
                     cut across two sheets
  --version          show the version
At most 16 MiB of stream and 300 sheets. Exit status: 0 written, 1 not written, 64 bad
command line.
)";

void say(const std::string& line) {
  std::fprintf(stderr, "colourbook-escp2png: %s\n", line.c_str());
}

// What parse hands to run: the two names, where - stands for a standard stream, and the paper with
// its size in inches.
struct Request {
  std::string input, output;
  Paper paper;
  bool version = false;  // --version: say it and do nothing else
};

// The first sheet keeps the name as given; later ones get their number before the last extension,
// in the same directory. Sheet 2 of out/day.png is out/day-2.png, sheet 2 of a.b.png is a.b-2.png,
// and a name without an extension just ends in -2.
std::string sheet_name(const std::filesystem::path& first, size_t number) {
  if (number == 1) return first.string();
  std::filesystem::path name = first;
  name.replace_filename(first.stem().string() + "-" + std::to_string(number) +
                        first.extension().string());
  return name.string();
}

// The flush belongs to the test: fwrite may only have filled the buffer, and a full disk or closed
// pipe can show up first when the buffer is emptied.
bool write_standard_output(const std::vector<uint8_t>& bytes, std::string& error) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
      std::fflush(stdout) == 0)
    return true;
  error = "cannot write standard output";
  return false;
}

// Reads the whole stream into memory, prints it once as a check, then prints it again with a
// callback that encodes and writes each sheet as it arrives, so that only one PNG is held at a
// time.
int run(const Request& r) {
  std::string error;
  std::vector<uint8_t> stream;
  const std::string shown = r.input == "-" ? "standard input" : r.input;
  const bool read = r.input == "-"
                        ? tools::read_standard_input(stream, error, kMostStreamBytes)
                        : tools::read_input_file(r.input, stream, error, kMostStreamBytes);
  if (!read) {
    say(error);
    return kNotWritten;
  }
  // A first reading without output, so that nothing is written for a stream it cannot show.
  const Report check = print_stream(stream, r.paper, nullptr);
  // Text is not drawn, so a stream without graphics has nothing to show.
  if (check.graphics == 0) {
    say(shown + ": no bit-image graphics, not a printer stream of a picture");
    return kNotWritten;
  }
  if (check.sheets > kMostSheets) {
    say(shown + ": would print " + std::to_string(check.sheets) + " sheets, more than " +
        std::to_string(kMostSheets));
    return kNotWritten;
  }
  const bool to_standard_output = r.output == "-";
  if (to_standard_output && check.sheets > 1) {
    say(shown + ": prints " + std::to_string(check.sheets) +
        " sheets and standard output takes one; give a file name");
    return kNotWritten;
  }
  size_t written = 0;
  bool failed = false;
  print_stream(stream, r.paper, [&](const Sheet& sheet) {
    // The callback returns nothing and so cannot stop print_stream. After a failure it passes over
    // the remaining sheets, which keeps the first message in error; files already written stay.
    if (failed) return;
    std::vector<uint8_t> png;
    const std::string name = sheet_name(r.output, written + 1);
    // The encoder runs first and its failure skips the write, so no file is begun for a sheet that
    // has no PNG.
    failed = !encode_sheet(sheet, png, error) ||
             !(to_standard_output ? write_standard_output(png, error)
                                  : tools::write_output_file(name, png, error));
    if (failed) return;
    // Raised only after a successful write, and the next name is made from written + 1, so the
    // numbers run without gaps.
    ++written;
    // A name printed to standard output would corrupt a PNG sent there.
    if (!to_standard_output) std::printf("%s\n", name.c_str());
  });
  if (failed) {
    say(error);
    return kNotWritten;
  }
  // A stream cut off in the middle still counts as written: the note goes to standard error and
  // the status stays 0.
  if (!check.stopped.empty()) {
    say(shown + ": the stream ends inside " + check.stopped +
        "; the sheets show what came before it");
  }
  return kWritten;
}

// Fills `r` from the command line; an empty result, or the line saying what is wrong.
std::string parse(int argc, char** argv, Request& r, bool& help) {
  std::string files[2];
  int count = 0;
  bool paper_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      // Help and version end the parsing at once, so they need no file names, but a bad option
      // before them is still reported.
      help = true;
      return {};
    }
    if (arg == "--version") {
      r.version = true;
      return {};
    }
    if (arg == "--dpi") {
      const std::string_view value = i + 1 < argc ? argv[++i] : "";
      const char* end = value.data() + value.size();
      // The value goes straight into r, even when it is out of range; the error returned below
      // then keeps run from being called. Trailing characters, as in 300x, leave stop short of
      // end.
      const auto [stop, ec] = std::from_chars(value.data(), end, r.paper.dpi);
      if (ec != std::errc() || stop != end || r.paper.dpi < kLowestDpi || r.paper.dpi > kHighestDpi)
        return "bad value for --dpi: " + std::string(value) + " (72 to 720)";
    } else if (arg == "--paper") {
      const std::string_view value = i + 1 < argc ? argv[++i] : "";
      // Names must match exactly, so A4 in capitals is refused, as is a missing value, which
      // arrives here as an empty string.
      const std::optional<PaperSize> size = named_paper(value);
      if (!size) return "bad value for --paper: " + std::string(value) + " (a4 or letter)";
      r.paper.width = size->width;
      r.paper.length = size->length;
      paper_given = true;
    } else if (arg == "--sheet-per-dump") {
      r.paper.sheet_per_dump = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone - is too short for this branch and is taken as a file name below. A file whose name
      // begins with a dash can be given as ./-name.
      return "unknown option " + std::string(arg);
    } else {
      // Further names are counted but not stored, so that the check after the loop can refuse
      // them.
      if (count < 2) files[count] = arg;
      ++count;
    }
  }
  if (count < 1 || count > 2)
    return "needs a printer stream and at most one PNG file name (--help tells more)";
  // Without this the default name would be made from the dash itself and come out as -.png.
  if (count == 1 && files[0] == "-") return "reading standard input needs a PNG file name or -";
  r.input = files[0];
  r.output =
      count == 2 ? files[1] : std::filesystem::path(files[0]).replace_extension(".png").string();
  // Asked only once all options are read, so --paper wins wherever it stands and libpaper is not
  // consulted for it.
  if (!paper_given) {
    const PaperSize size = system_paper();
    r.paper.width = size.width;
    r.paper.length = size.length;
  }
  return {};
}

}  // namespace
}  // namespace escp2png

int main(int argc, char** argv) {
  try {
    escp2png::Request request;
    bool help = false;
    // An error is handled before the two flags. With help or version set, parse has returned early
    // and the names and paper may be unset, so run must not be reached.
    if (const std::string error = escp2png::parse(argc, argv, request, help); !error.empty()) {
      escp2png::say(error);
      return escp2png::kBadCommandLine;
    }
    if (help) {
      std::fputs(escp2png::kUsage.data(), stdout);
      return escp2png::kWritten;
    }
    if (request.version) {
      std::fputs("colourbook-escp2png " COLOURBOOK_VERSION "\n", stdout);
      return escp2png::kWritten;
    }
    return escp2png::run(request);
  } catch (const std::bad_alloc&) {
    // bad_alloc is itself a std::exception, so its handler has to come first to give this advice.
    escp2png::say("not enough memory for these sheets (a lower --dpi needs less)");
  } catch (const std::exception& failure) {
    escp2png::say(std::string("internal error: ") + failure.what());
  }
  // Reached only from the handlers above; sheets finished before the exception may already be on
  // disk.
  return escp2png::kNotWritten;
}
