// colourbook-mkpic: makes a drawing file for the colouring book from any PNG picture.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/output_file.h"
#include "common/png_file.h"
#include "mkpic/checks.h"
#include "mkpic/cleanup.h"
#include "mkpic/drawing_file.h"
#include "mkpic/preview.h"
#include "mkpic/trace.h"

namespace mkpic {
namespace {

constexpr int kWritten = 0;
constexpr int kNotWritten = 1;
constexpr int kBadCommandLine = 64;
constexpr int kListed = 5;  // reports of one kind shown before the rest are counted

constexpr std::string_view kUsage =
    R"(usage: colourbook-mkpic [OPTIONS] PICTURE.png DRAWING.pic
Makes a drawing for the colouring book (198 x 198 cells, lines on black) from a PNG.
  --lines auto|dark|light|painted
                        which part of the picture is the line work; auto takes what is
                        painted on a mostly transparent picture, else the minority tone
  --threshold PERCENT   share of a cell that must be ink to make it line (default 50)
  --speck CELLS         line pieces and holes smaller than this are removed (default 4)
  --min-region CELLS    smallest region a child can hit (default 20)
  --preview FILE.png    also write the drawing as the screen shows it, problems marked
  --strict              write no drawing when a problem is found
  --version             show the version
Cells are counted from (0, 0) at the top left to (197, 197).
Exit status: 0 drawing written, 1 not written, 64 bad command line.
)";

struct Options {
  std::string input;
  std::string output;
  std::string preview;
  Ink ink = Ink::automatic;
  int threshold = 50;
  int speck = 4;
  int min_region = 20;
  bool strict = false;
  bool version = false;
};

void say(const std::string& line) {
  std::fprintf(stderr, "colourbook-mkpic: %s\n", line.c_str());
}

bool parse_number(std::string_view text, int low, int high, int& value) {
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && stop == end && value >= low && value <= high;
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
    if (arg == "--strict") {
      options.strict = true;
      continue;
    }
    if (arg.starts_with("--")) {
      if (i + 1 >= argc) {
        say(std::string(arg) + " needs a value");
        return false;
      }
      const std::string_view value = argv[++i];
      bool good = true;
      if (arg == "--lines") {
        if (value == "auto")
          options.ink = Ink::automatic;
        else if (value == "dark")
          options.ink = Ink::dark;
        else if (value == "light")
          options.ink = Ink::light;
        else if (value == "painted")
          options.ink = Ink::painted;
        else
          good = false;
      } else if (arg == "--threshold") {
        good = parse_number(value, 1, 100, options.threshold);
      } else if (arg == "--speck") {
        good = parse_number(value, 1, kCellCount, options.speck);
      } else if (arg == "--min-region") {
        good = parse_number(value, 1, kCellCount, options.min_region);
      } else if (arg == "--preview") {
        options.preview = value;
      } else {
        say("unknown option " + std::string(arg));
        return false;
      }
      if (!good) {
        say("bad value for " + std::string(arg) + ": " + std::string(value));
        return false;
      }
      continue;
    }
    if (files == 0) options.input = arg;
    if (files == 1) options.output = arg;
    ++files;
  }
  if (files != 2) {
    say("needs a PNG picture and a drawing file name (--help tells more)");
    return false;
  }
  return true;
}

// Built a piece at a time: GCC 12 warns wrongly (-Wrestrict) about "(" + std::to_string().
std::string at(Spot s) {
  std::string text = "(";
  text += std::to_string(s.x);
  text += ", ";
  text += std::to_string(s.y);
  text += ")";
  return text;
}

template <typename List, typename Describe>
void report(const List& list, Describe describe) {
  for (size_t i = 0; i < list.size() && i < kListed; ++i) say("warning: " + describe(list[i]));
  if (list.size() > kListed) {
    say("warning: ... and " + std::to_string(list.size() - kListed) + " more like it");
  }
}

void report(const Findings& found, int min_region) {
  report(found.small_regions, [&](const SmallRegion& r) {
    return "region at " + at(r.at) + " has only " + std::to_string(r.cells) +
           " cells, fewer than the " + std::to_string(min_region) + " a child can hit";
  });
  report(found.leaks, [](const Leak& l) {
    const std::string more = l.parts > 3 ? " and " + std::to_string(l.parts - 2) + " more regions"
                             : l.parts == 3 ? " and one more region"
                                            : "";
    return "regions at " + at(l.first) + " and " + at(l.second) + more +
           " run into each other through narrow gaps, one near " + at(l.gap);
  });
  report(found.corners, [](const Spot& s) {
    return "lines touch only at a corner at " + at(s) + ": make them thicker there";
  });
  report(found.rows_without_line, [](int row) {
    return "no line on cell row " + std::to_string(row) +
           ": the frame takes its colour from a line there";
  });
}

int run(const Options& options) {
  std::string error;
  tools::RgbaImage picture;
  if (!tools::read_png(options.input, picture, error)) {
    say(error);
    return kNotWritten;
  }
  TraceResult traced = trace(picture, options.ink, options.threshold / 100.0);
  remove_specks(traced.cells, options.speck);
  bool any_line = false;
  for (uint8_t cell : traced.cells.line) any_line = any_line || cell != 0;
  if (!any_line) {
    say(options.input + ": no line work found (--lines chooses which tone is the line)");
    return kNotWritten;
  }

  const Findings found = check(traced.cells, options.min_region);
  report(found, options.min_region);
  if (!options.preview.empty()) {
    std::vector<uint8_t> png;
    if (!tools::encode_indexed_png(preview(traced.cells, found), png, error) ||
        !tools::write_output_file(options.preview, png, error)) {
      say(error);
      return kNotWritten;
    }
  }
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
  if (!tools::write_output_file(options.output, encoded.bytes, error)) {
    say(error);
    return kNotWritten;
  }
  std::printf("%s: %d runs in %d of %d records, %d regions\n", options.output.c_str(), encoded.runs,
              encoded.records, kMaxRecords, found.regions);
  return kWritten;
}

}  // namespace
}  // namespace mkpic

int main(int argc, char** argv) {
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
}
