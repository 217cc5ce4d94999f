/*
 * Settles which folders a run works in. enter_picture_folder changes the current directory of the
 * whole process, so anchor_paths has to run before it, or relative paths would resolve in the
 * wrong place. export_folder only works out a path; nothing is made until a picture is exported.
 */
#include "app/picture_folder.h"

#include "disk/places.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace host {
namespace {

namespace fs = std::filesystem;

void make_absolute(std::string& path) {
  std::error_code ec;
  // Empty means not given and "-" is standard input, so neither may turn into a path.
  if (path.empty() || path == "-") return;
  const fs::path absolute = fs::absolute(path, ec);
  if (!ec) path = absolute.string();
}

}  // namespace

void anchor_paths(Options& options) {
  make_absolute(options.input);
  make_absolute(options.screenshot);
  make_absolute(options.trace);
  make_absolute(options.drawings);
  if (options.export_folder) make_absolute(*options.export_folder);
}

std::string export_folder(const Options& options, const Places& places) {
  // A folder set outright wins even when empty, which SaveReports takes as no export.
  if (options.export_folder) return *options.export_folder;
  if (!options.user_folder) return {};
  const std::string folder = places.export_folder();
  // Never a path under a HOME that is not there.
  return places.home_problem(folder).empty() ? folder : std::string();
}

std::string enter_picture_folder(const Options& options, const Places& places,
                                 std::string& warning) {
  warning.clear();
  std::string folder = options.folder;
  // The user folder takes the place of options.folder when both are set.
  if (options.user_folder) {
    folder = places.user_folder();
    if (folder.empty()) return "--user-folder: HOME is not set";
    if (const std::string problem = places.home_problem(folder); !problem.empty())
      return "cannot make the folder " + folder + ": " + problem;
    if (const int failure = disk::make_private_folder(folder); failure != 0) {
      return "cannot make the folder " + folder + ": " +
             std::error_code(failure, std::generic_category()).message();
    }
  }
  if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
    // errno is read first, before building the message can change it.
    const std::error_code ec(errno, std::generic_category());
    return "cannot enter the folder " + folder + ": " + ec.message();
  }
  // Making a file in a directory needs both write and search permission. Lacking them is only a
  // warning, so the book still runs.
  if (::access(".", W_OK | X_OK) != 0) {
    std::error_code ec;
    const std::string here = folder.empty() ? fs::current_path(ec).string() : folder;
    warning = "pictures cannot be saved in " + here +
              " (it cannot be written); --user-folder keeps them in your own folder";
  }
  return {};
}

}  // namespace host
