// colourbook-col2png: a saved coloured picture -> a PNG of the picture area.
#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "col2png/coloured_picture.h"
#include "common/output_file.h"
#include "common/png_file.h"

namespace col2png {
namespace {

constexpr int kWritten = 0;
constexpr int kNotWritten = 1;
constexpr int kBadCommandLine = 64;
constexpr int kLargestScale = 16;

constexpr std::string_view kUsage =
    R"(usage: colourbook-col2png [--scale N] PICTURE.col PICTURE.png
Turns a coloured picture saved by the colouring book (flN.col) into a PNG of the picture
area in the display's colours: 396 x 396 pixels from the VGA, 198 x 198 from the CGA.
  --scale N   every pixel becomes N x N (1 to 16, default 1)
  --version   show the version
Exit status: 0 written, 1 not written, 64 bad command line.
)";

void say(const std::string& line) {
  std::fprintf(stderr, "colourbook-col2png: %s\n", line.c_str());
}

// Each target pixel takes the colour number at its own coordinates divided by the scale, rounded
// down: at scale 3, columns 3 to 5 read source column 1. Numbers are copied and not blended, so
// the palette stays valid unchanged. The scale must be at least 1, which run_command_line checks.
tools::IndexedImage enlarged(const tools::IndexedImage& picture, int scale) {
  if (scale == 1) return picture;
  tools::IndexedImage big;
  big.width = picture.width * scale;
  big.height = picture.height * scale;
  big.palette = picture.palette;
  big.pixels.resize(static_cast<size_t>(big.width) * big.height);
  for (int y = 0; y < big.height; ++y) {
    for (int x = 0; x < big.width; ++x) {
      big.pixels[static_cast<size_t>(y) * big.width + x] =
          picture.pixels[static_cast<size_t>(y / scale) * picture.width + x / scale];
    }
  }
  return big;
}

int run(const std::string& input, const std::string& output, int scale) {
  std::string error;
  std::vector<uint8_t> file;
  // The limit is 40 blocks or 316800 bytes: the VGA's 156816 one-pixel pairs take 313632 bytes,
  // which reach into the fortieth block.
  if (!tools::read_input_file(input, file, error, kLargestFile)) {
    say(error);
    return kNotWritten;
  }
  tools::IndexedImage picture;
  if (!decode_coloured_picture(file, picture, error)) {
    say(input + ": not a coloured picture: " + error);
    return kNotWritten;
  }
  std::vector<uint8_t> png;
  // Writing comes last and only after a successful encoding, so a damaged picture leaves an
  // existing output file as it was.
  if (!tools::encode_indexed_png(enlarged(picture, scale), png, error) ||
      !tools::write_output_file(output, png, error)) {
    say(error);
    return kNotWritten;
  }
  return kWritten;
}

}  // namespace
}  // namespace col2png

namespace {

int run_command_line(int argc, char** argv) {
  std::string files[2];
  int count = 0;
  int scale = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Help and version act as soon as they are met, with no file names needed, but a bad option
    // further left has already ended the run.
    if (arg == "--help" || arg == "-h") {
      std::fputs(col2png::kUsage.data(), stdout);
      return col2png::kWritten;
    }
    if (arg == "--version") {
      std::fputs("colourbook-col2png " COLOURBOOK_VERSION "\n", stdout);
      return col2png::kWritten;
    }
    if (arg == "--scale") {
      const std::string_view value = i + 1 < argc ? argv[++i] : "";
      const char* end = value.data() + value.size();
      // from_chars stops at the first character that cannot belong to the number, so 4x leaves
      // stop short of end and is refused. A missing value is an empty string and sets ec.
      const auto [stop, ec] = std::from_chars(value.data(), end, scale);
      if (ec != std::errc() || stop != end || scale < 1 || scale > col2png::kLargestScale) {
        col2png::say("bad value for --scale: " + std::string(value));
        return col2png::kBadCommandLine;
      }
      continue;
    }
    if (arg.starts_with("--")) {
      col2png::say("unknown option " + std::string(arg));
      return col2png::kBadCommandLine;
    }
    // Counting goes on past two so that a third name is refused below and not silently dropped.
    if (count < 2) files[count] = arg;
    ++count;
  }
  if (count != 2) {
    col2png::say("needs a coloured picture and a PNG file name (--help tells more)");
    return col2png::kBadCommandLine;
  }
  return col2png::run(files[0], files[1], scale);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run_command_line(argc, argv);
  } catch (const std::exception& failure) {
    // A failed allocation, for one, ends here with a message and status 1 instead of terminating
    // the program.
    col2png::say(std::string("cannot go on: ") + failure.what());
  }
  return col2png::kNotWritten;
}
