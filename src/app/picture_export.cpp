/*
 * With an export folder set, a save told to SaveReports::saved becomes a PNG copy: the saved
 * file's name gives the picture number, that and the local time give the export name, and
 * export_picture writes the image. The pixels come from the live screen, not from the saved file,
 * so saved() must run while the picture still shows. An empty string means success throughout.
 */
#include "app/picture_export.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "app/failure_notice.h"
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

// The picture number's file: "fl" + number + ".col"; 0 for any other name.
int number_of(const std::string& name) {
  if (!name.starts_with("fl") || !name.ends_with(".col")) return 0;
  // The two tests above leave at least six characters, so the subtraction cannot wrap: fl12.col
  // has 8, which leaves the 2 digits "12".
  const std::string digits = name.substr(2, name.size() - 6);
  if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != digits.npos)
    return 0;
  return std::stoi(digits);
}

}  // namespace

std::string picture_title(int number, const std::string& own) {
  if (number < 1 || number > kPictures) return {};
  // Code page 862 has one byte a character, so size() counts columns; a title too wide gives way
  // to the built-in one.
  if (!own.empty() && own.size() <= static_cast<size_t>(formats::title_column(number)))
    return reading_order(own);
  // Each built-in line holds two entries of kHalf characters, "TITLE-C": pictures 16 to 30
  // on the left, 1 to 15 on the right.
  constexpr size_t kHalf = 18;
  const std::string_view line = ui::texts::kTitleLines[static_cast<size_t>((number - 1) % 15)];
  std::string_view entry = line.substr(number > 15 ? 0 : kHalf, kHalf);
  return reading_order(entry.substr(0, entry.rfind('-')));
}

std::string export_name(int number, const std::tm& when, const std::string& own) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M", &when);
  const std::string title = picture_title(number, own);
  if (title.empty()) return "fl" + std::to_string(number) + " " + stamp;
  // A title that is not empty proves the number is 1 to 30, so the index stays within 0 to 29.
  return std::string{ui::texts::kPictureCodes[static_cast<size_t>(number - 1)]} + " " + title +
         " " + stamp;
}

std::string export_picture(const platform::Screen& screen, const std::string& folder,
                           const std::string& name, std::string& placed) {
  const int side = screen.width >= 640 ? kVgaSide : kCgaSide;
  // The loop below reads side rows and columns unchecked, so a smaller screen has to stop here.
  if (screen.width < side || screen.height < side) return "the screen holds no picture";
  const int out_side = side * kScale;
  std::vector<uint8_t> pixels(static_cast<size_t>(out_side) * static_cast<size_t>(out_side));
  // Integer division repeats each screen pixel: output columns 3, 4 and 5 all read column 1.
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
  // Each later step runs only while failure is 0, so the message names the first error met.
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
