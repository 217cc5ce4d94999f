// colourbook-mkpic: makes a drawing file for the colouring book from a picture.
#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/output_file.h"
#include "formats/picture_titles.h"
#include "mkpic/family_files.h"
#include "mkpic/make_page.h"
#include "mkpic/picture_file.h"
#include "mkpic/preview.h"
#include "mkpic/report.h"
#include "mkpic/user_folder.h"

namespace mkpic {
namespace {

// kWritten and kNotWritten are also what make_drawing, put_in_slot and run return, and main passes
// them on as the exit status. --help and --version end in kWritten too.
constexpr int kWritten = 0;
constexpr int kNotWritten = 1;
constexpr int kBadCommandLine = 64;

// main prints this with fputs through data(), which relies on the literal's closing zero, so it
// must stay a view of a whole literal. The defaults told for --speck and --min-region repeat those
// in PageOptions and have to change with them.
constexpr std::string_view kUsage =
    R"(usage: colourbook-mkpic [OPTIONS] PICTURE DRAWING.pic
       colourbook-mkpic [OPTIONS] --slot CODE PICTURE
Makes a drawing for the colouring book (198 x 198 cells, lines on black) from a picture:
PNG, JPEG, SVG or any other kind the image library reads. Thin, grey or coloured lines
are made as bold as the book's own where the paper between them allows; small gaps
close, specks go, and pockets too small to colour are filled in.
  --slot CODE           put the drawing in the family's folder under picture code CODE
                        (1-9, A-U), the drawing it replaces kept as flN.pic.bak and a
                        coloured picture of it moved aside to flN.col.bak
  --title TEXT          with --slot, the drawing's title on the choice screen (Hebrew, as
                        typed; up to 15 characters for codes 1-F, 16 for G-U)
  --lines auto|dark|light|painted
                        which part of the picture is the line work; auto takes lines
                        darker than the paper, or lighter on a dark picture
  --threshold PERCENT   share of a cell that must be ink to make it line; without it a
                        cell a thin line crosses is line too
  --stroke CELLS        how bold thin lines are made (default 4); 0 keeps the lines as
                        traced, narrow gaps and pockets as they are
  --speck CELLS         line pieces and holes smaller than this are removed (default 4)
  --min-region CELLS    smallest region a child can hit (default 20); smaller ones are
                        filled in
  --preview FILE.png    also write the drawing as the screen shows it, problems marked
  --regions FILE.png    also write the drawing with every region in a colour of its own
  --verbose             list every place a problem is found, not only the first, and
                        what the page holds
  --strict              write no drawing when a problem is found
  --force               write a picture that does not look like line art, or that lost
                        its detail at the book's grid, all the same
  --version             show the version
Cells are counted from (0, 0) at the top left to (197, 197). The family's folder is
$XDG_DATA_HOME/colourbook, or ~/.local/share/colourbook.
Exit status: 0 drawing written, 1 not written, 64 bad command line.
)";

// What parse fills in and run acts on. A `slot` of 0 means --slot was not given, and only then is
// `output` used. `title_given` tells an empty --title from none at all.
struct Options {
  std::string input;
  std::string output;
  std::string preview;
  std::string regions;
  std::string title;
  bool title_given = false;
  int slot = 0;
  PageOptions page;
  bool version = false;
};

// The whole text must be a number: "12x" stops early, and "" and "+5" do not parse. `value` may
// already hold an out-of-range number when this returns false, so the caller must give up then.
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
  // Tells the two kinds of false apart: left true, the option exists and its value is bad; set
  // false at the end, there is no such option. parse words its message by it.
  known = true;
  PageOptions& page = options.page;
  if (arg == "--lines") return parse_ink(value, page.ink);
  if (arg == "--threshold") {
    // Giving a threshold changes more than the number: make_page passes the flag on to trace, so
    // --threshold 50 is not the same as leaving the option out, though 50 is the default.
    page.threshold_given = true;
    return parse_number(value, 1, 100, page.threshold);
  }
  if (arg == "--stroke") return parse_number(value, 0, 16, page.stroke);
  if (arg == "--speck") return parse_number(value, 1, kCellCount, page.speck);
  if (arg == "--min-region") return parse_number(value, 1, kCellCount, page.min_region);
  // picture_number's 0 stands for a bad code here, which keeps 0 free to mean that there is no
  // slot.
  if (arg == "--slot") return (options.slot = picture_number(value)) != 0;
  // These three take any text. A title is checked only at the end of parse, when the slot is
  // known.
  std::string* text = arg == "--preview"   ? &options.preview
                      : arg == "--regions" ? &options.regions
                      : arg == "--title"   ? &options.title
                                           : nullptr;
  if (text != nullptr) {
    *text = value;
    options.title_given = options.title_given || arg == "--title";
    return true;
  }
  known = false;
  return false;
}

// False with a message on standard error for a bad command line.
bool parse(int argc, char** argv, Options& options, bool& help) {
  int files = 0;
  // --help and --version end the parsing where they stand: arguments before them have been
  // checked, those after are not looked at, and no file names are asked for.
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
    // Flags without a value have to be recognised first, since any other argument starting with
    // "--" takes the one after it as its value.
    bool* flag = arg == "--strict"    ? &options.page.strict
                 : arg == "--force"   ? &options.page.force
                 : arg == "--verbose" ? &options.page.verbose
                                      : nullptr;
    if (flag != nullptr) {
      *flag = true;
      continue;
    }
    // Only a double dash makes an option; apart from -h, an argument with a single dash counts as
    // a file name.
    if (arg.starts_with("--")) {
      if (i + 1 >= argc) {
        say(std::string(arg) + " needs a value");
        return false;
      }
      // The next argument is the value whatever it looks like, so "--title --strict" gives the
      // title "--strict".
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
    // Names past the second are only counted, which is enough for the check after the loop to
    // refuse them.
    if (files == 0) options.input = arg;
    if (files == 1) options.output = arg;
    ++files;
  }
  // Counted only now because --slot may come after the picture, and it decides whether one name or
  // two are wanted.
  const int wanted = options.slot != 0 ? 1 : 2;
  if (files != wanted) {
    say(files > wanted && options.slot != 0
            ? "--slot takes the picture alone: the drawing's name comes from the code"
            : "needs a picture and a drawing file name, or --slot CODE and a picture (--help "
              "tells more)");
    return false;
  }
  if (options.title_given) {
    if (options.slot == 0) {
      say("--title goes with --slot: the title is the choice screen's for that code");
      return false;
    }
    // The title's limit depends on the code, so it is checked once both are known, in whichever
    // order they were given.
    if (const std::string problem = formats::title_problem(options.title, options.slot);
        !problem.empty()) {
      say("bad value for --title: " + problem);
      return false;
    }
  }
  return true;
}

bool write_picture(const std::string& path, const tools::IndexedImage& image) {
  std::vector<uint8_t> png;
  std::string error;
  // The PNG is made whole in memory first, so a failure to encode it never touches the file.
  if (tools::encode_indexed_png(image, png, error) && tools::write_output_file(path, png, error))
    return true;
  say(error);
  return false;
}

// The tracing and its checks; on success `bytes` is the drawing file.
int make_drawing(const Options& options, std::vector<uint8_t>& bytes, std::string& summary) {
  std::string error;
  tools::RgbaImage picture;
  if (!read_picture(options.input, picture, error)) {
    say(error);
    return kNotWritten;
  }
  Page page = make_page(picture, options.input, options.page);
  // The pixels have served once the page is made; the previews below are drawn from its cells.
  picture = {};
  // Previews are written before the page's verdict is looked at, so a page refused as too detailed
  // or under --strict still has them. A preview that cannot be written ends the run without a
  // drawing.
  if (page.traced) {
    if (!options.preview.empty() &&
        !write_picture(options.preview, preview(page.cells, page.found)))
      return kNotWritten;
    if (!options.regions.empty() && !write_picture(options.regions, regions_picture(page.cells)))
      return kNotWritten;
  }
  // Said for a page that was made as well as for a refused one: the messages hold warnings too, so
  // `made` alone decides below.
  for (const std::string& line : page.messages) say(line);
  if (!page.made) return kNotWritten;
  bytes = std::move(page.bytes);
  summary = std::move(page.summary);
  return kWritten;
}

// --slot: the drawing in the family's folder, the one it replaces kept, a coloured picture
// of the old lines moved aside, and the title.
int put_in_slot(const Options& options, const std::vector<uint8_t>& bytes, std::string& summary) {
  std::string error;
  std::string folder;
  if (!user_folder(folder, error)) {
    say(error);
    return kNotWritten;
  }
  std::vector<uint8_t> titles;
  // The new titles are prepared before the drawing is touched, so a titles file that cannot be
  // read stops the run with the folder's drawing still as it was.
  if (options.title_given && !titles_with(folder, options.slot, options.title, titles, error)) {
    say(error);
    return kNotWritten;
  }
  // Slot 3 gives fl3.pic in the folder, the same number that move_coloured_aside uses for fl3.col.
  const std::string output = folder + "/fl" + std::to_string(options.slot) + ".pic";
  bool kept = false;
  if (!write_keeping_old(output, bytes, kept, error)) {
    say(error);
    return kNotWritten;
  }
  // The drawing is in place: what fails now is told, and the drawing stays.
  bool moved = false;
  // If the coloured picture cannot be moved, the titles are not written either; the title is
  // stored last.
  if (!move_coloured_aside(folder, options.slot, moved, error) ||
      (options.title_given && !write_titles(folder, titles, error))) {
    // The exit status will say "not written", so the message has to tell that the drawing is there
    // after all.
    say(error + " (the drawing is written as " + output + ")");
    return kNotWritten;
  }
  if (kept) summary += "; the drawing it replaced kept as " + output + ".bak";
  if (moved) {
    summary += "; its coloured picture, which the new lines would not match, moved aside to fl" +
               std::to_string(options.slot) + ".col.bak";
  }
  if (options.title_given) summary += "; titled in " + folder + "/titles.conf";
  std::printf("%s: %s\n", output.c_str(), summary.c_str());
  return kWritten;
}

// Makes the whole drawing in memory before any drawing file is touched, then sends it either to
// the slot or to the named file.
int run(const Options& options) {
  std::vector<uint8_t> bytes;
  std::string summary;
  const int made = make_drawing(options, bytes, summary);
  if (made != kWritten) return made;
  if (options.slot != 0) return put_in_slot(options, bytes, summary);
  std::string error;
  if (!tools::write_output_file(options.output, bytes, error)) {
    say(error);
    return kNotWritten;
  }
  std::printf("%s: %s\n", options.output.c_str(), summary.c_str());
  return kWritten;
}

}  // namespace
}  // namespace mkpic

int main(int argc, char** argv) {
  // A write past the file size limit must fail and be reported, not kill mid-file.
  std::signal(SIGXFSZ, SIG_IGN);
  // Anything thrown below ends in a message and kNotWritten. std::bad_alloc is itself a
  // std::exception, so its handler has to come first to give its own message.
  try {
    mkpic::Options options;
    bool help = false;
    // parse has already said what is wrong.
    if (!mkpic::parse(argc, argv, options, help)) return mkpic::kBadCommandLine;
    if (help) {
      std::fputs(mkpic::kUsage.data(), stdout);
      return mkpic::kWritten;
    }
    if (options.version) {
      // COLOURBOOK_VERSION must be defined as a string literal, since it is joined to its
      // neighbours when compiled.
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
