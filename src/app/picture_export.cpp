#include "app/picture_export.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "disk/leftovers.h"
#include "disk/new_file.h"
#include "disk/places.h"
#include "formats/indexed_png.h"
#include "formats/picture_titles.h"
#include "ui/texts.h"

namespace host {
namespace {

constexpr int kScale = 3;
constexpr int kVgaSide = 398;  // BORDER + 2 of each layout: the area and its frame
constexpr int kCgaSide = 200;
constexpr int kPictures = 30;

// One character of a code page 862 text as UTF-8: the Hebrew letters, else ASCII.
void append_utf8(std::string& out, unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9A) {
    const unsigned code = 0x5D0 + (byte - 0x80);
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (byte < 0x80) {
    out += static_cast<char>(byte);
  }
}

std::string_view trim(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The picture number's file: "fl" + number + ".col"; 0 for any other name.
int number_of(const std::string& name) {
  if (!name.starts_with("fl") || !name.ends_with(".col")) return 0;
  const std::string digits = name.substr(2, name.size() - 6);
  if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != digits.npos)
    return 0;
  return std::stoi(digits);
}

}  // namespace

std::string picture_title(int number, const std::string& own) {
  if (number < 1 || number > kPictures) return {};
  std::string title;
  // Each stored byte is one character, so the logical order is the bytes read backwards.
  if (!own.empty() && own.size() <= static_cast<size_t>(formats::title_column(number))) {
    for (auto it = own.rbegin(); it != own.rend(); ++it)
      append_utf8(title, static_cast<unsigned char>(*it));
    return title;
  }
  const size_t line = static_cast<size_t>((number - 1) % 15);
  const std::string_view text = ui::texts::kTitleLines[line];
  const char left_code = ui::texts::kPictureCodes[line + 15];
  const char code = ui::texts::kPictureCodes[static_cast<size_t>(number - 1)];
  // Stored as "<left title>-<left code>  <right title>-<right code>", in visual order.
  const size_t left_end = text.find(std::string{'-', left_code});
  if (left_end == std::string_view::npos) return {};
  std::string_view entry = code == left_code ? text.substr(0, left_end) : text.substr(left_end + 2);
  if (code != left_code) entry = entry.substr(0, entry.rfind(std::string{'-', code}));
  entry = trim(entry);
  for (auto it = entry.rbegin(); it != entry.rend(); ++it)
    append_utf8(title, static_cast<unsigned char>(*it));
  return title;
}

std::string export_name(int number, const std::tm& when, const std::string& own) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M", &when);
  const std::string title = picture_title(number, own);
  if (title.empty()) return "fl" + std::to_string(number) + " " + stamp;
  return std::string{ui::texts::kPictureCodes[static_cast<size_t>(number - 1)]} + " " + title +
         " " + stamp;
}

std::string export_picture(const platform::Screen& screen, const std::string& folder,
                           const std::string& name, std::string& placed) {
  const int side = screen.width >= 640 ? kVgaSide : kCgaSide;
  if (screen.width < side || screen.height < side) return "the screen holds no picture";
  const int out_side = side * kScale;
  std::vector<uint8_t> pixels(static_cast<size_t>(out_side) * static_cast<size_t>(out_side));
  for (int y = 0; y < out_side; ++y)
    for (int x = 0; x < out_side; ++x)
      pixels[static_cast<size_t>(y) * out_side + x] =
          screen.pixels[static_cast<size_t>(y / kScale) * screen.width + x / kScale];
  std::vector<uint8_t> png;
  if (std::string error = formats::encode_indexed_png(out_side, out_side, pixels, screen.palette,
                                                      formats::Compression::fast, png);
      !error.empty())
    return error;
  if (const int failure = disk::make_private_folder(folder); failure != 0)
    return std::strerror(failure);
  disk::remove_leftovers(folder);
  disk::NewFile file;
  int failure = file.open(folder + "/" + name + ".png");
  if (failure == 0) failure = file.write(png);
  if (failure == 0) failure = file.put_beside(placed);
  return failure == 0 ? "" : std::strerror(failure);
}

void SaveReports::saved(const std::string& name) {
  if (export_folder_.empty()) return;
  const std::time_t now = std::time(nullptr);
  std::tm when{};
  localtime_r(&now, &when);
  std::string placed;
  const int number = number_of(name);
  if (const std::string error =
          export_picture(graphics_.screen(), export_folder_,
                         export_name(number, when, files_.title(number)), placed);
      !error.empty())
    complain_("the picture is saved, but its copy in " + export_folder_ +
              " could not be written: " + error);
}

}  // namespace host
