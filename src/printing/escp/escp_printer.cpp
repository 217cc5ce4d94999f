/*
 * Follows an ESC/P byte stream as a printer would and turns its bit images into strikes on paper.
 * The Printer's loop takes one character or escape sequence at a time: escape looks the command up
 * in a table of parameter counts, gives those of fixed length to settings and the rest to handlers
 * that work out their own length. Positions stay in fine units, kAcross and kDown to the inch, and
 * only the SheetFeeder makes pixels of them. Handlers check that bytes are left before reading
 * them; where too few are, the report's stopped text is set and the loop ends.
 */
#include "escp/escp_printer.h"

#include "escp/sheet_feeder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace escp {
namespace {

constexpr int64_t kCharacter = kAcross / 10;  // 10 characters an inch
constexpr int64_t kDefaultSpacing = kDown / 6;
constexpr int64_t kDefaultRightMargin = 80 * kCharacter;

constexpr uint8_t ESC = 0x1B;

// Parameter bytes of the escape sequences that take a fixed number: -1 for those handled
// specially or not known.
constexpr std::array<int8_t, 256> fixed_parameters() {
  std::array<int8_t, 256> count{};
  count.fill(-1);
  for (uint8_t c : std::string_view("#012456789<=>@EFGHMOPTg\x0e\x0f")) count[c] = 0;
  for (uint8_t c : std::string_view("!%-3AJNQRSUWajklpqrstwx+/Im \x19")) count[c] = 1;
  for (uint8_t c : std::string_view("$\\?efc")) count[c] = 2;
  for (uint8_t c : std::string_view("X:")) count[c] = 3;
  return count;
}
// A command must have a count here for settings to see it, since escape sends it only counts of 0
// or more.
constexpr std::array<int8_t, 256> kFixedParameters = fixed_parameters();

struct BitImageMode {
  int density = 0;       // dots an inch across; 0 for a mode that is only stepped over
  int column_bytes = 1;  // 1 for 8 dots a column, 3 for 24
};

BitImageMode bit_image_mode(int mode) {
  switch (mode) {
    case 0:
      return {60, 1};
    case 1:
      return {120, 1};
    case 2:
      return {120, 1};
    case 3:
      return {240, 1};
    case 4:
      return {80, 1};
    case 5:
      return {72, 1};
    case 6:
      return {90, 1};
    case 7:
      return {144, 1};
    case 32:
      return {60, 3};
    case 33:
      return {120, 3};
    case 38:
      return {90, 3};
    case 39:
      return {180, 3};
    case 40:
      return {360, 3};
    case 71:
    case 72:
    case 73:
      // Six bytes a column, so 10 columns step over 60 bytes.
      return {0, 6};
    default:
      // An unlisted mode is taken to have one byte a column, so that its data is skipped and not
      // read as text and commands.
      return {0, 1};
  }
}

class Printer {
 public:
  Printer(std::span<const uint8_t> stream, const Paper& paper,
          const std::function<void(const Sheet&)>& on_sheet)
      : in_(stream), paper_settings_(paper), paper_(paper, on_sheet) {}

  Report run() {
    while (at_ < in_.size() && report_.stopped.empty()) step();
    // The last sheet is still in the feeder when the stream ends or is stopped, so this must come
    // before the counts are read.
    paper_.finish();
    report_.sheets = paper_.sheets();
    report_.widest = paper_.widest();
    report_.longest = paper_.longest();
    return report_;
  }

 private:
  // --- reading ---
  bool have(size_t count) const { return in_.size() - at_ >= count; }
  // Unchecked: the caller must first make sure with have that the byte is there.
  uint8_t peek(size_t offset) const { return in_[at_ + offset]; }
  // The text must not be empty, since run goes by it to leave its loop.
  void stop(const std::string& why) { report_.stopped = why; }

  void step() {
    const uint8_t c = in_[at_++];
    switch (c) {
      case ESC:
        escape();
        return;
      case 0x0D:
        x_ = left_margin_;
        return;
      case 0x0A:
      case 0x0B:
        x_ = left_margin_;
        paper_.feed(line_spacing_);
        return;
      case 0x0C:
        x_ = left_margin_;
        paper_.form_feed();
        return;
      case 0x08:
        x_ = std::max(left_margin_, x_ - kCharacter);
        return;
      case 0x09: {
        const int64_t tab = 8 * kCharacter;
        // Whole tabs from the margin plus one, so a head already on a stop goes to the next: 3
        // characters in moves to 8, and 8 moves to 16.
        x_ = left_margin_ + ((x_ - left_margin_) / tab + 1) * tab;
        return;
      }
      default:
        // Text is not drawn, but takes its place on the line.
        if (c >= 0x20 && c != 0x7F) x_ += kCharacter;
        return;
    }
  }

  void escape() {
    if (!have(1)) return stop("ESC at the end of the stream");
    const uint8_t command = in_[at_++];
    const int fixed = kFixedParameters[command];
    if (fixed >= 0) {
      if (!have(static_cast<size_t>(fixed))) return stop(sequence_name(command));
      const size_t parameters = at_;
      // Moves on before the command is carried out, so one that settings has no case for still
      // leaves the stream in step.
      at_ += static_cast<size_t>(fixed);
      return settings(command, in_.subspan(parameters, static_cast<size_t>(fixed)));
    }
    switch (command) {
      case '~':
        return book_dump_opening();
      case '*':
        return bit_image_command();
      case 'K':
      case 'L':
      case 'Y':
      case 'Z':
        return reassignable_bit_image(command);
      case '^':
        return nine_dot_image();
      case '.':
        return raster_image();
      case '(':
        return extended_command();
      case 'C':
        return page_length_command();
      case 'D':
        return skip_list(33);
      case 'B':
        return skip_list(17);
      case 'b':
        if (!have(1)) return stop(sequence_name(command));
        // Steps over the byte before the list, because skip_list would take a 0 there for the
        // list's end.
        ++at_;
        return skip_list(17);
      default:
        return;
    }
  }

  static std::string sequence_name(uint8_t command) {
    std::string name = "ESC ";
    if (command > 0x20 && command < 0x7F) {
      name += '"';
      name += static_cast<char>(command);
      name += '"';
    } else {
      name += std::to_string(command);
    }
    return name;
  }

  // Low byte first: 44 and 1 make 300.
  int count_at(size_t offset) const { return peek(offset) + 256 * peek(offset + 1); }

  void settings(uint8_t command, std::span<const uint8_t> p) {
    switch (command) {
      case '@':
        if (paper_settings_.sheet_per_dump) paper_.next_dump();
        line_spacing_ = kDefaultSpacing;
        // Negative means no ESC "A" since the reset, so ESC "2" goes back to the default spacing.
        esc_a_spacing_ = -1;
        left_margin_ = 0;
        right_margin_ = kDefaultRightMargin;
        reassigned_ = {0, 1, 2, 3};
        return;
      case '0':
        line_spacing_ = kDown / 8;
        return;
      case '1':
        line_spacing_ = 7 * kDown / 72;
        return;
      // On the 9-pin printers ESC "2" puts the spacing of the last ESC "A" into effect.
      case '2':
        line_spacing_ = esc_a_spacing_ >= 0 ? esc_a_spacing_ : kDefaultSpacing;
        return;
      case '3':
        // Multiplied before it is divided, to lose no more than the last fraction: 24 gives
        // 24/216, a ninth of an inch.
        line_spacing_ = p[0] * kDown / 216;
        return;
      case 'A':
        esc_a_spacing_ = p[0] * kDown / 72;
        line_spacing_ = esc_a_spacing_;
        return;
      case '+':
        line_spacing_ = p[0] * kDown / 360;
        return;
      case 'J':
        paper_.feed(p[0] * kDown / 216);
        return;
      case 'j':
        paper_.feed_back(p[0] * kDown / 216);
        return;
      case 'l':
        // Moves only the margin; the head stays where it is until a CR, LF, VT or FF takes it
        // there.
        left_margin_ = p[0] * kCharacter;
        return;
      case 'Q':
        right_margin_ = p[0] * kCharacter;
        return;
      case '$':
        x_ = left_margin_ + (p[0] + 256 * p[1]) * (kAcross / 60);
        return;
      case '\\': {
        // The two bytes are a signed count, so the head can go left: 0xF6 0xFF is -10, a twelfth
        // of an inch back, though never past the margin.
        const auto steps = static_cast<int16_t>(p[0] | (p[1] << 8));
        x_ = std::max(left_margin_, x_ + steps * (kAcross / 120));
        return;
      }
      case '?': {
        const std::string_view letters = "KLYZ";
        const size_t which = letters.find(static_cast<char>(p[0]));
        // A letter's place in the string is its index in reassigned_, so "L" with 5 makes ESC "L"
        // print in mode 5 until a reset. Other letters change nothing.
        if (which != std::string_view::npos) reassigned_[which] = p[1];
        return;
      }
      default:
        return;
    }
  }

  // --- bit images ---
  void bit_image_command() {
    if (!have(3)) return stop("ESC \"*\"");
    const int mode = peek(0);
    // Leaves the reading place at nL, where bit_image starts.
    at_ += 1;
    bit_image(mode, "ESC \"*\"");
  }

  void reassignable_bit_image(uint8_t command) {
    const std::string_view letters = "KLYZ";
    // escape sends only these four letters here, so find cannot miss and the index stays in range.
    bit_image(reassigned_[letters.find(static_cast<char>(command))], sequence_name(command));
  }

  // nL nH and the column bytes, at the reading place.
  void bit_image(int mode, const std::string& name) {
    if (!have(2)) return stop(name);
    const int columns = count_at(0);
    at_ += 2;
    const BitImageMode m = bit_image_mode(mode);
    const size_t bytes = static_cast<size_t>(columns) * static_cast<size_t>(m.column_bytes);
    if (!have(bytes)) return stop(name + " with " + std::to_string(columns) + " columns");
    const auto data = in_.subspan(at_, bytes);
    // Moved past the data before any early return, so image bytes are not taken for commands.
    at_ += bytes;
    // A mode of another printer, or an image of no columns: stepped over.
    if (m.density == 0 || columns == 0) return;
    ++report_.graphics;
    const int64_t pitch = kAcross / m.density;
    const int pins = 8 * m.column_bytes;
    // Pins stand 1/72 inch apart in the 8-dot modes and 1/180 in the 24-dot ones, so a band is
    // 8/72 or 24/180 inch high.
    const int64_t pin = m.column_bytes == 1 ? kDown / 72 : kDown / 180;
    paper_.sweep(x_, columns * pitch, pins * pin);
    const int shown = printed_columns(columns, pitch);
    for (int column = 0; column < shown; ++column) {
      const auto dots = data.subspan(static_cast<size_t>(column * m.column_bytes),
                                     static_cast<size_t>(m.column_bytes));
      // Bit 0 is the top pin and the highest bit of the first byte; in a 24-dot column, bit 9 is
      // 0x40 of the second byte.
      strike_column(x_ + column * pitch, pitch, pin, pins,
                    [&](int bit) { return (dots[bit / 8] & (0x80 >> (bit % 8))) != 0; });
    }
    // The head crosses the whole image, even columns cut off at the right margin, so what follows
    // starts after it.
    x_ += columns * pitch;
  }

  void nine_dot_image() {
    if (!have(3)) return stop("ESC \"^\"");
    const int density = peek(0) == 0 ? 60 : 120;
    const int columns = count_at(1);
    at_ += 3;
    const size_t bytes = 2 * static_cast<size_t>(columns);
    if (!have(bytes)) return stop("ESC \"^\" with " + std::to_string(columns) + " columns");
    const auto data = in_.subspan(at_, bytes);
    at_ += bytes;
    if (columns == 0) return;
    ++report_.graphics;
    const int64_t pitch = kAcross / density;
    const int64_t pin = kDown / 72;
    paper_.sweep(x_, columns * pitch, 9 * pin);
    const int shown = printed_columns(columns, pitch);
    for (int column = 0; column < shown; ++column) {
      // The first byte holds the top eight pins and the highest bit of the second the ninth: 0x01
      // 0x80 gives 3, the two lowest pins.
      const unsigned dots = (data[2 * column] << 1) | (data[2 * column + 1] >> 7);
      strike_column(x_ + column * pitch, pitch, pin, 9,
                    [&](int bit) { return (dots & (0x100u >> bit)) != 0; });
    }
    x_ += columns * pitch;
  }

  // Columns from the head's place whose dots are printed: those left of the right margin.
  int printed_columns(int columns, int64_t pitch) const {
    // Without this, a head beyond the margin would give a negative count below.
    if (x_ >= right_margin_) return 0;
    // Rounded up, so a column that begins left of the margin prints whole: with 100 units left and
    // a pitch of 30 there are four, at 0, 30, 60 and 90.
    return static_cast<int>(std::min<int64_t>(columns, (right_margin_ - x_ + pitch - 1) / pitch));
  }

  // One column of `pins` needles, top first; neighbouring dots strike as one.
  template <typename Lit>
  void strike_column(int64_t across, int64_t pitch, int64_t pin, int pins, Lit lit) {
    for (int bit = 0; bit < pins;) {
      if (!lit(bit)) {
        ++bit;
        continue;
      }
      const int first = bit;
      while (bit < pins && lit(bit)) ++bit;
      paper_.strike(across, first * pin, pitch, (bit - first) * pin);
    }
  }

  // ESC "." c v h m nL nH: m rows of nL + 256 nH dots, each row packed 8 dots a byte;
  // c = 1 packs runs: a count byte up to 127 copies count + 1 bytes, above repeats the next
  // byte 257 - count times.
  void raster_image() {
    const std::string name = "ESC \".\"";
    if (!have(6)) return stop(name);
    const int compression = peek(0);
    const int64_t down = peek(1) * (kDown / 3600);
    // Taken as it stands, in the units of x_, while the pitch down is scaled from 3600ths of an
    // inch.
    const int64_t across = peek(2);
    const int rows = peek(3);
    const int dots = count_at(4);
    at_ += 6;
    if (compression > 1) return stop(name + " compression " + std::to_string(compression));
    // An image of no dots carries no bytes either: nothing to read, nothing to print.
    if (dots == 0 || rows == 0) return;
    // Each row starts on a new byte, so 12 dots take 2 bytes.
    const size_t row_bytes = (static_cast<size_t>(dots) + 7) / 8;
    std::vector<uint8_t> image(row_bytes * static_cast<size_t>(rows));
    size_t filled = 0;
    while (filled < image.size()) {
      if (compression == 0) {
        // Unpacked data comes as one block, so the first round of the loop does it all.
        if (!have(image.size())) return stop(name);
        std::memcpy(image.data(), &in_[at_], image.size());
        at_ += image.size();
        break;
      }
      if (!have(2)) return stop(name);
      const uint8_t counter = in_[at_++];
      if (counter <= 127) {
        // Cut to what the image still lacks, so that a count cannot write past its end. Runs fill
        // the image as one stretch and may cross from row to row; a counter of 2 copies 3 bytes.
        const size_t copy = std::min<size_t>(counter + 1u, image.size() - filled);
        if (!have(copy)) return stop(name);
        std::memcpy(&image[filled], &in_[at_], copy);
        at_ += copy;
        filled += copy;
      } else {
        // A counter of 254 repeats the byte 3 times; the check for two bytes above has already
        // covered that byte.
        const size_t repeat = std::min<size_t>(257u - counter, image.size() - filled);
        std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(filled), repeat, in_[at_++]);
        filled += repeat;
      }
    }
    ++report_.graphics;
    // printed_columns divides by the pitch across, so a zero has to be turned away before it. The
    // command still counts as a graphic.
    if (across == 0 || down == 0) return;
    paper_.sweep(x_, dots * across, rows * down);
    // Each row goes as runs of dots: the work is the bytes shown, not the dots.
    const int shown = printed_columns(dots, across);
    for (int row = 0; row < rows; ++row) {
      const uint8_t* bits = &image[row * row_bytes];
      for (int dot = 0; dot < shown;) {
        // Only from a byte's first dot: a jump of 8 from its middle would pass over dots of the
        // next byte.
        if (bits[dot / 8] == 0 && dot % 8 == 0) {
          dot += 8;
          continue;
        }
        if ((bits[dot / 8] & (0x80 >> (dot % 8))) == 0) {
          ++dot;
          continue;
        }
        // A run may go on over byte borders, but ends at the last column shown.
        const int first = dot;
        while (dot < shown && (bits[dot / 8] & (0x80 >> (dot % 8))) != 0) ++dot;
        paper_.strike(x_ + first * across, row * down, (dot - first) * across, down);
      }
    }
    x_ += dots * across;
  }

  // The book opens every dump with ESC "~51", a command of no Epson printer.
  void book_dump_opening() {
    // Other bytes after ESC "~" stay unread here and are taken as ordinary stream.
    if (!have(2) || peek(0) != '5' || peek(1) != '1') return;
    at_ += 2;
    if (paper_settings_.sheet_per_dump) paper_.next_dump();
  }

  // --- sequences that are only stepped over ---
  void extended_command() {
    if (!have(3)) return stop("ESC \"(\"");
    // The count follows one byte that is not looked at, hence offset 1.
    const size_t length = static_cast<size_t>(count_at(1));
    at_ += 3;
    if (!have(length)) return stop("ESC \"(\"");
    at_ += length;
  }

  void page_length_command() {
    // A first byte of 0 has a second one after it. With nothing left the length is 1, so the check
    // below stops the stream.
    const size_t length = have(1) && peek(0) == 0 ? 2 : 1;
    if (!have(length)) return stop("ESC \"C\"");
    at_ += length;
  }

  // Tab stops: bytes up to a NUL, at most `longest` of them with the NUL.
  void skip_list(size_t longest) {
    // The limit keeps a list without a NUL from swallowing the rest of the stream; a list cut off
    // by the stream's end is no error.
    for (size_t n = 0; n < longest && at_ < in_.size(); ++n) {
      if (in_[at_++] == 0) return;
    }
  }

  std::span<const uint8_t> in_;
  size_t at_ = 0;
  Report report_;

  // Held by reference, so the Paper must outlive the Printer.
  const Paper& paper_settings_;
  SheetFeeder paper_;
  int64_t x_ = 0;  // the head's place, across from its first column
  int64_t left_margin_ = 0, right_margin_ = kDefaultRightMargin;
  int64_t line_spacing_ = kDefaultSpacing, esc_a_spacing_ = -1;
  std::array<int, 4> reassigned_ = {0, 1, 2, 3};
};

}  // namespace

Report print_stream(std::span<const uint8_t> stream, const Paper& paper,
                    const std::function<void(const Sheet&)>& on_sheet) {
  return Printer(stream, paper, on_sheet).run();
}

}  // namespace escp
