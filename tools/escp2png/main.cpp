// colourbook-escp2png: an Epson ESC/P printer stream -> one PNG for each printed sheet.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/output_file.h"
#include "escp2png/escp_printer.h"
#include "escp2png/sheet_png.h"

namespace escp {
namespace {

constexpr int kWritten = 0;
constexpr int kNotWritten = 1;
constexpr int kBadCommandLine = 64;
constexpr int kLowestDpi = 72;
constexpr int kHighestDpi = 720;

constexpr std::string_view kUsage =
    R"(usage: colourbook-escp2png [--dpi N] STREAM [SHEET.png]
Shows what an Epson dot-matrix printer would put on paper for STREAM, the bytes sent to it
(the colouring book's LPT1.PRN, or any file given to --printer): every dot black on white,
at the printer's own proportions, on continuous 8.5 x 11 inch sheets whose first line
starts 1/4 inch from the top and left edges. Text is not drawn. The first sheet goes to
SHEET.png (STREAM with .png in place of its extension when not given), the second to
SHEET-2.png and so on; the names written are listed on standard output. STREAM - reads
standard input.
  --dpi N   pixels per inch of the sheets (72 to 720, default 360)
  --version show the version
Exit status: 0 written, 1 not written, 64 bad command line.
)";

void say(const std::string& line) {
  std::fprintf(stderr, "colourbook-escp2png: %s\n", line.c_str());
}

std::string sheet_name(const std::filesystem::path& first, size_t number) {
  if (number == 1) return first.string();
  std::filesystem::path name = first;
  name.replace_filename(first.stem().string() + "-" + std::to_string(number) +
                        first.extension().string());
  return name.string();
}

int run(const std::string& input, const std::string& output, int dpi) {
  std::string error;
  std::vector<uint8_t> stream;
  if (!tools::read_input_file(input == "-" ? "/dev/stdin" : input, stream, error)) {
    say(error);
    return kNotWritten;
  }
  const std::string shown = input == "-" ? "standard input" : input;
  Paper paper;
  paper.dpi = dpi;
  // A first reading without output, so that nothing is written for a file that is not a
  // printer stream.
  const Report check = print_stream(stream, paper, nullptr);
  if (check.graphics == 0) {
    say(shown + ": no bit-image graphics, not a printer stream of a picture");
    return kNotWritten;
  }
  size_t written = 0;
  bool failed = false;
  print_stream(stream, paper, [&](const Sheet& sheet) {
    if (failed) return;
    std::vector<uint8_t> png;
    const std::string name = sheet_name(output, written + 1);
    if (!encode_sheet(sheet, png, error) || !tools::write_output_file(name, png, error)) {
      failed = true;
      return;
    }
    ++written;
    std::printf("%s\n", name.c_str());
  });
  if (failed) {
    say(error);
    return kNotWritten;
  }
  if (!check.stopped.empty()) {
    say(shown + ": the stream ends inside " + check.stopped +
        "; the sheets show what came before it");
  }
  return kWritten;
}

}  // namespace
}  // namespace escp

int main(int argc, char** argv) {
  std::string files[2];
  int count = 0;
  int dpi = 360;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(escp::kUsage.data(), stdout);
      return escp::kWritten;
    }
    if (arg == "--version") {
      std::fputs("colourbook-escp2png " COLOURBOOK_VERSION "\n", stdout);
      return escp::kWritten;
    }
    if (arg == "--dpi") {
      const std::string_view value = i + 1 < argc ? argv[++i] : "";
      const char* end = value.data() + value.size();
      const auto [stop, ec] = std::from_chars(value.data(), end, dpi);
      if (ec != std::errc() || stop != end || dpi < escp::kLowestDpi || dpi > escp::kHighestDpi) {
        escp::say("bad value for --dpi: " + std::string(value) + " (72 to 720)");
        return escp::kBadCommandLine;
      }
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      escp::say("unknown option " + std::string(arg));
      return escp::kBadCommandLine;
    }
    if (count < 2) files[count] = arg;
    ++count;
  }
  if (count < 1 || count > 2) {
    escp::say("needs a printer stream and at most one PNG file name (--help tells more)");
    return escp::kBadCommandLine;
  }
  if (count == 1) {
    if (files[0] == "-") {
      escp::say("reading standard input needs a PNG file name");
      return escp::kBadCommandLine;
    }
    files[1] = std::filesystem::path(files[0]).replace_extension(".png").string();
  }
  return escp::run(files[0], files[1], dpi);
}
