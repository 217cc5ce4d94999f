// The includes between the folders of src/ against the one table of the layers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(COLOURBOOK_SOURCE_DIR) / "src";

using Table = std::map<std::string, std::set<std::string>>;

// layers.txt: "folder: used used ..." lines; # starts a comment.
Table read_table() {
  Table table;
  std::ifstream file(kSource / "layers.txt");
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream uses(line.substr(colon + 1));
    std::set<std::string>& allowed = table[line.substr(0, colon)];
    for (std::string used; uses >> used;) allowed.insert(used);
  }
  return table;
}

struct Include {
  std::string file;
  std::string folder;  // the first part of the included path
};

// The quoted includes of a folder's files that name a folder.
std::vector<Include> includes_of(const std::string& folder) {
  std::vector<Include> found;
  for (const auto& entry : fs::directory_iterator(kSource / folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path());
    std::string line;
    while (std::getline(file, line)) {
      const std::string directive = "#include \"";
      if (line.rfind(directive, 0) != 0) continue;
      const std::string path = line.substr(directive.size());
      const size_t slash = path.find('/');
      if (slash == std::string::npos) continue;
      found.push_back({folder + "/" + entry.path().filename().string(), path.substr(0, slash)});
    }
  }
  return found;
}

std::set<std::string> program_folders(const Table& table) {
  std::set<std::string> folders;
  for (const auto& [folder, uses] : table) folders.insert(folder);
  return folders;
}

TEST(Layers, TableNamesEveryProgramFolderAndOnlyThose) {
  const Table table = read_table();
  std::set<std::string> on_disk;
  for (const auto& entry : fs::directory_iterator(kSource / "program")) {
    if (entry.is_directory()) on_disk.insert(entry.path().filename().string());
  }
  EXPECT_EQ(program_folders(table), on_disk);
  for (const auto& [folder, uses] : table)
    for (const std::string& used : uses)
      EXPECT_TRUE(table.contains(used)) << folder << " uses " << used << ", not in the table";
}

TEST(Layers, ProgramFoldersIncludeOnlyThemselvesTheBaseAndWhatTheTableAllows) {
  const Table table = read_table();
  for (const auto& [folder, uses] : table) {
    for (const Include& include : includes_of("program/" + folder)) {
      const bool allowed = include.folder == folder || include.folder == "platform" ||
                           include.folder == "formats" || uses.contains(include.folder);
      EXPECT_TRUE(allowed) << include.file << " includes " << include.folder << "/";
    }
  }
}

TEST(Layers, FormatsPlatformAndHostsIncludeNothingOfTheProgram) {
  const std::map<std::string, std::set<std::string>> below{
      {"formats", {"formats"}},
      {"platform", {"platform", "formats"}},
      {"hosts/signals", {"signals"}},
      {"hosts/window", {"window", "signals", "platform", "formats"}},
      {"hosts/headless", {"headless", "signals", "platform", "formats"}}};
  for (const auto& [folder, allowed] : below)
    for (const Include& include : includes_of(folder))
      EXPECT_TRUE(allowed.contains(include.folder))
          << include.file << " includes " << include.folder << "/";
}

// flow/ is the top: nothing of the program depends on it.
TEST(Layers, NoFolderUsesTheTop) {
  for (const auto& [folder, uses] : read_table()) EXPECT_FALSE(uses.contains("flow")) << folder;
}

}  // namespace
