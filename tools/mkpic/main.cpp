// colourbook-mkpic: makes a drawing file for the colouring book from a picture.
#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "common/output_file.h"
#include "mkpic/checks.h"
#include "mkpic/cleanup.h"
#include "mkpic/drawing_file.h"
#include "mkpic/page_kind.h"
#include "mkpic/picture_file.h"
#include "mkpic/preview.h"
#include "mkpic/report.h"
#include "mkpic/trace.h"
#include "mkpic/user_folder.h"

namespace mkpic {
namespace {

constexpr int kWritten = 0;
constexpr int kNotWritten = 1;
constexpr int kBadCommandLine = 64;

constexpr std::string_view kUsage =
    R"(usage: colourbook-mkpic [OPTIONS] PICTURE DRAWING.pic
       colourbook-mkpic [OPTIONS] --slot CODE PICTURE
Makes a drawing for the colouring book (198 x 198 cells, lines on black) from a picture:
PNG, JPEG, SVG or any other kind the image library reads. Thin, grey or coloured lines
are made as bold as the book's own; small gaps close and specks go.
  --slot CODE           put the drawing in the family's folder under picture code CODE
                        (1-9, A-U), the drawing it replaces kept as flN.pic.bak
  --lines auto|dark|light|painted
                        which part of the picture is the line work; auto takes lines
                        darker than the paper, or lighter on a dark picture
  --threshold PERCENT   share of a cell that must be ink to make it line; without it a
                        cell a thin line crosses is line too
  --stroke CELLS        how bold thin lines are made (default 4); 0 keeps the lines as
                        traced, narrow gaps open
  --speck CELLS         line pieces and holes smaller than this are removed (default 4)
  --min-region CELLS    smallest region a child can hit (default 20)
  --preview FILE.png    also write the drawing as the screen shows it, problems marked
  --verbose             list every place a problem is found, not only the first, and
                        what the page holds
  --strict              write no drawing when a problem is found
  --force               write a picture that does not look like line art all the same
  --version             show the version
Cells are counted from (0, 0) at the top left to (197, 197). The family's folder is
$XDG_DATA_HOME/colourbook, or ~/.local/share/colourbook.
Exit status: 0 drawing written, 1 not written, 64 bad command line.
)";

struct Options {
  std::string input;
  std::string output;
  std::string preview;
  int slot = 0;
  Ink ink = Ink::automatic;
  int threshold = 50;
  bool threshold_given = false;
  int stroke = kBoldStroke;
  int speck = 4;
  int min_region = 20;
  bool strict = false;
  bool force = false;
  bool verbose = false;
  bool version = false;
};

bool parse_number(std::string_view text, int low, int high, int& value) {
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && stop == end && value >= low && value <= high;
}

bool parse_ink(std::string_view value, Ink& ink) {
  if (value == "auto")
    ink = Ink::automatic;
  else if (value == "dark")
    ink = Ink::dark;
  else if (value == "light")
    ink = Ink::light;
  else if (value == "painted")
    ink = Ink::painted;
  else
    return false;
  return true;
}

// An option with a value; false for an unknown option or a bad value.
bool parse_valued(std::string_view arg, std::string_view value, Options& options, bool& known) {
  known = true;
  if (arg == "--lines") return parse_ink(value, options.ink);
  if (arg == "--threshold") {
    options.threshold_given = true;
    return parse_number(value, 1, 100, options.threshold);
  }
  if (arg == "--stroke") return parse_number(value, 0, 16, options.stroke);
  if (arg == "--speck") return parse_number(value, 1, kCellCount, options.speck);
  if (arg == "--min-region") return parse_number(value, 1, kCellCount, options.min_region);
  if (arg == "--slot") return (options.slot = picture_number(value)) != 0;
  if (arg == "--preview") {
    options.preview = value;
    return true;
  }
  known = false;
  return false;
}

// False with a message on standard error for a bad command line.
bool parse(int argc, char** argv, Options& options, bool& help) {
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
      return true;
    }
    if (arg == "--version") {
      options.version = true;
      return true;
    }
    bool* flag = arg == "--strict"    ? &options.strict
                 : arg == "--force"   ? &options.force
                 : arg == "--verbose" ? &options.verbose
                                      : nullptr;
    if (flag != nullptr) {
      *flag = true;
      continue;
    }
    if (arg.starts_with("--")) {
      if (i + 1 >= argc) {
        say(std::string(arg) + " needs a value");
        return false;
      }
      const std::string_view value = argv[++i];
      bool known = false;
      if (!parse_valued(arg, value, options, known)) {
        const std::string codes = arg == "--slot" ? " (a picture code, 1 to 9 or A to U)" : "";
        say(known ? "bad value for " + std::string(arg) + ": " + std::string(value) + codes
                  : "unknown option " + std::string(arg));
        return false;
      }
      continue;
    }
    if (files == 0) options.input = arg;
    if (files == 1) options.output = arg;
    ++files;
  }
  const int wanted = options.slot != 0 ? 1 : 2;
  if (files != wanted) {
    say(files > wanted && options.slot != 0
            ? "--slot takes the picture alone: the drawing's name comes from the code"
            : "needs a picture and a drawing file name, or --slot CODE and a picture (--help "
              "tells more)");
    return false;
  }
  return true;
}

// The tracing and its checks; on success `bytes` is the drawing file.
int make_drawing(const Options& options, std::vector<uint8_t>& bytes, std::string& summary) {
  std::string error;
  tools::RgbaImage picture;
  if (!read_picture(options.input, picture, error)) {
    say(error);
    return kNotWritten;
  }
  TraceResult traced =
      trace(picture, options.ink, options.threshold / 100.0, !options.threshold_given);
  picture = {};
  const Cleanup cleaned = clean_lines(traced.cells, traced.crossed, options.speck, options.stroke);
  bool any_line = false;
  for (uint8_t cell : traced.cells.line) any_line = any_line || cell != 0;
  if (!any_line) {
    say(options.input + ": no line work found (--lines chooses which tone is the line)");
    return kNotWritten;
  }

  Findings found = check(traced.cells, options.min_region);
  const size_t leaks = found.leaks.size();
  if (leaks > 0 && options.stroke > 0) {
    close_gaps(traced.cells, found.marks);
    found = check(traced.cells, options.min_region);
  }
  const size_t gaps_closed = leaks - std::min(leaks, found.leaks.size());
  if (!options.preview.empty()) {
    std::vector<uint8_t> png;
    if (!tools::encode_indexed_png(preview(traced.cells, found), png, error) ||
        !tools::write_output_file(options.preview, png, error)) {
      say(error);
      return kNotWritten;
    }
  }
  const PageKind kind = judge_page(traced.cells, traced.placed, options.min_region);
  if (!kind.line_art && !options.force) {
    say(options.input + ": this looks like a photo or a logo, not line art (" + describe(kind) +
        "); --force writes it all the same");
    return kNotWritten;
  }
  if (options.verbose) say("page: " + describe(kind));
  report(found, options.min_region, options.verbose);
  const Encoded encoded = encode_drawing(traced.cells);
  if (encoded.bytes.empty()) {
    say(options.input + ": too detailed for a drawing file: it needs " +
        std::to_string(encoded.records) + " records of 128 bytes and the program reads " +
        std::to_string(kMaxRecords) + "; use fewer, bolder lines");
    return kNotWritten;
  }
  if (options.strict && !found.clean()) {
    say(options.input + ": not written, as --strict asks when a problem is found");
    return kNotWritten;
  }
  bytes = encoded.bytes;
  summary = std::to_string(encoded.runs) + " runs in " + std::to_string(encoded.records) + " of " +
            std::to_string(kMaxRecords) + " records, " + std::to_string(found.regions) + " regions";
  if (cleaned.widened_by > 0) {
    summary += "; lines " + std::to_string(cleaned.stroke).substr(0, 3) +
               " cells wide made bolder by " + std::to_string(2 * cleaned.widened_by);
  }
  if (gaps_closed > 0) {
    summary += "; " + std::to_string(gaps_closed) +
               (gaps_closed == 1 ? " narrow gap" : " narrow gaps") + " closed";
  }
  const int specks = cleaned.strokes_removed + cleaned.holes_filled;
  if (specks > 0) summary += "; " + std::to_string(specks) + " specks and pinholes removed";
  return kWritten;
}

int run(const Options& options) {
  std::vector<uint8_t> bytes;
  std::string summary;
  const int made = make_drawing(options, bytes, summary);
  if (made != kWritten) return made;

  std::string error;
  std::string output = options.output;
  bool kept = false;
  if (options.slot != 0) {
    std::string folder;
    if (!user_folder(folder, error)) {
      say(error);
      return kNotWritten;
    }
    output = folder + "/fl" + std::to_string(options.slot) + ".pic";
    if (!write_keeping_old(output, bytes, kept, error)) {
      say(error);
      return kNotWritten;
    }
  } else if (!tools::write_output_file(output, bytes, error)) {
    say(error);
    return kNotWritten;
  }
  if (kept) summary += "; the drawing it replaced kept as " + output + ".bak";
  std::printf("%s: %s\n", output.c_str(), summary.c_str());
  return kWritten;
}

}  // namespace
}  // namespace mkpic

int main(int argc, char** argv) {
  // A write past the file size limit must fail and be reported, not kill mid-file.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    mkpic::Options options;
    bool help = false;
    if (!mkpic::parse(argc, argv, options, help)) return mkpic::kBadCommandLine;
    if (help) {
      std::fputs(mkpic::kUsage.data(), stdout);
      return mkpic::kWritten;
    }
    if (options.version) {
      std::fputs("colourbook-mkpic " COLOURBOOK_VERSION "\n", stdout);
      return mkpic::kWritten;
    }
    return mkpic::run(options);
  } catch (const std::bad_alloc&) {
    mkpic::say("not enough memory for this picture");
  } catch (const std::exception& e) {
    mkpic::say(std::string("failed: ") + e.what());
  }
  return mkpic::kNotWritten;
}
