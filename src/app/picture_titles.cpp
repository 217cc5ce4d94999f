/*
 * Matches each drawing to the folder it would be opened from and hands that folder's title for it
 * to the files device. The lookup uses the current directory and the read fallback, so load_titles
 * must run after both are set.
 */
#include "app/picture_titles.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "formats/picture_titles.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// A titles file is a few lines; anything much larger is not one.
constexpr std::uintmax_t kLargestTitlesFile = 64 << 10;

// The titles of `folder`'s titles.conf; none when it has none.
formats::Titles read_titles(const fs::path& folder,
                            const std::function<void(const std::string&)>& complain) {
  const fs::path path = folder / formats::kTitlesFileName;
  std::error_code ec;
  if (!fs::exists(path, ec)) return {};
  // The order matters: the size is asked only of a regular file, and ec is tested last to catch a
  // failed size query.
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kLargestTitlesFile || ec) {
    complain(path.string() + ": not a titles file, skipped");
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A file that could not be opened has failbit set, so neither good() nor eof() holds and it is
  // reported here too.
  if (!in.good() && !in.eof()) {
    complain(path.string() + ": cannot be read, skipped");
    return {};
  }
  formats::Titles titles = formats::parse_titles(text);
  for (const std::string& problem : titles.problems)
    complain(path.string() + " " + problem + " (skipped)");
  return titles;
}

// The folder drawing `number` is opened from, as the files device finds it; empty for none.
std::string folder_of_drawing(const platform::Files& files, int number) {
  // A relative path, so the first test below looks in the current directory, which wins over the
  // fallback.
  const fs::path drawing = "fl" + std::to_string(number) + ".pic";
  std::error_code ec;
  if (fs::is_regular_file(drawing, ec)) return fs::current_path(ec).string();
  const fs::path fallback = files.read_fallback();
  if (!fallback.empty() && fs::is_regular_file(fallback / drawing, ec)) return fallback.string();
  return {};
}

}  // namespace

void load_titles(platform::Files& files, const std::function<void(const std::string&)>& complain) {
  // Keeps each folder's parsed titles, so a file shared by many drawings is read, and its problems
  // told, once.
  std::map<std::string, formats::Titles> folders;
  for (int number = 1; number <= formats::kPictureCount; ++number) {
    const std::string folder = folder_of_drawing(files, number);
    if (folder.empty()) continue;
    auto found = folders.find(folder);
    if (found == folders.end())
      found = folders.emplace(folder, read_titles(folder, complain)).first;
    const std::string& title = found->second.utf8[static_cast<size_t>(number)];
    // With no title of its own a picture is left unset rather than given an empty one.
    if (!title.empty()) files.set_title(number, formats::title_cp862(title));
  }
}

}  // namespace host
