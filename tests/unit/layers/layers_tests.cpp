// The table of the layers (src/layers.txt) says what the build makes: every folder of
// sources has its line, every use names a line above it, and the layers keep their order.
// What a library really calls is checked by the build on its archive.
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

const fs::path kRoot = COLOURBOOK_SOURCE_DIR;

struct Line {
  std::string name;
  std::string folder;
  std::string built;  // native, web or all
  std::string calls;  // pure or system
  std::vector<std::string> uses;
};

std::vector<Line> read_table() {
  std::vector<Line> lines;
  std::ifstream file(kRoot / "src/layers.txt");
  std::string text;
  while (std::getline(file, text)) {
    text = text.substr(0, text.find('#'));
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
      EXPECT_EQ(text.find_first_not_of(" \t"), std::string::npos) << "no colon: " << text;
      continue;
    }
    Line line;
    std::istringstream head(text.substr(0, colon));
    head >> line.name >> line.folder >> line.built >> line.calls;
    std::istringstream uses(text.substr(colon + 1));
    for (std::string used; uses >> used;) line.uses.push_back(used);
    lines.push_back(line);
  }
  return lines;
}

bool built_together(const Line& user, const Line& used) {
  return used.built == "all" || used.built == user.built;
}

// Every library a line may use, through the lines it uses as well.
std::set<std::string> reach(const std::vector<Line>& lines, const Line& from) {
  std::set<std::string> reached;
  std::vector<std::string> todo = from.uses;
  while (!todo.empty()) {
    const std::string name = todo.back();
    todo.pop_back();
    if (!reached.insert(name).second) continue;
    for (const Line& line : lines)
      if (line.name == name && built_together(from, line))
        todo.insert(todo.end(), line.uses.begin(), line.uses.end());
  }
  return reached;
}

std::string folder_of(const std::vector<Line>& lines, const std::string& name) {
  for (const Line& line : lines)
    if (line.name == name) return line.folder;
  return "";
}

TEST(Layers, EveryLineIsWholeAndUsesOnlyLinesAboveItOfTheSameBuild) {
  const std::vector<Line> lines = read_table();
  ASSERT_FALSE(lines.empty());
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    EXPECT_TRUE(line.built == "native" || line.built == "web" || line.built == "all") << line.name;
    EXPECT_TRUE(line.calls == "pure" || line.calls == "system") << line.name;
    EXPECT_TRUE(line.folder == "-" || fs::is_directory(kRoot / line.folder)) << line.name;
    for (const std::string& used : line.uses) {
      bool above = false;
      for (size_t j = 0; j < i; ++j)
        above = above || (lines[j].name == used && built_together(line, lines[j]));
      EXPECT_TRUE(above) << line.name << " uses " << used << ", not a line above it";
    }
  }
}

TEST(Layers, EveryFolderOfSourcesHasALine) {
  std::set<std::string> folders;
  for (const Line& line : read_table()) folders.insert(line.folder);
  for (const char* top : {"src", "tools"}) {
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      // Forced into the pure libraries' files by the build, never included.
      if (entry.path() == kRoot / "src/program/fence.h") continue;
      const std::string folder = fs::relative(entry.path().parent_path(), kRoot).string();
      EXPECT_TRUE(folders.contains(folder)) << entry.path() << ": its folder has no line";
    }
  }
}

// The program is pure and stays above the emulated PC; what is below it, and the tools,
// never reach the program; the hosts and the printers never reach each other's machine (the
// signals that end a run are the hosts' one shared part).
TEST(Layers, TheLayersKeepTheirOrder) {
  const std::vector<Line> lines = read_table();
  auto in = [](const std::string& folder, const std::string& prefix) {
    return folder.rfind(prefix, 0) == 0;
  };
  for (const Line& line : lines) {
    const std::set<std::string> reached = reach(lines, line);
    for (const std::string& used : reached) {
      const std::string folder = folder_of(lines, used);
      if (in(line.folder, "src/program/")) {
        EXPECT_TRUE(in(folder, "src/program/") || folder == "src/platform" ||
                    folder == "src/formats" || folder == "src/disk")
            << line.name << " reaches " << used;
      }
      if (line.folder == "src/platform" || line.folder == "src/formats" ||
          in(line.folder, "src/printing/") || in(line.folder, "src/hosts/") ||
          in(line.folder, "tools/")) {
        EXPECT_FALSE(in(folder, "src/program/") || folder == "-" || folder == "src/app")
            << line.name << " reaches " << used;
      }
      if (in(line.folder, "src/hosts/")) {
        EXPECT_FALSE((in(folder, "src/hosts/") && folder != "src/hosts/signals") ||
                     in(folder, "src/printing/"))
            << line.name << " reaches " << used;
      }
    }
    if (in(line.folder, "src/program/")) {
      EXPECT_EQ(line.calls, "pure") << line.name;
    }
  }
}

}  // namespace
