#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "disk/places.h"

namespace host {

// Where the settings files and the user's folders are: the parts of the environment that
// decide them (disk/places.h), so a test can give its own.
struct Places : disk::Places {
  std::string system_settings = "/etc/colourbook/colourbook.conf";

  static Places from_environment();
  // $XDG_CONFIG_HOME/colourbook/colourbook.conf, else under ~/.config; empty without HOME.
  std::string user_settings() const;
  // $XDG_DATA_HOME/colourbook, else ~/.local/share/colourbook; empty without HOME.
  std::string user_folder() const { return book_folder(); }
  // Colourbook in the user's Pictures folder; empty without HOME.
  std::string export_folder() const;
};

// Reads `name = value` lines (blank lines and # comments skipped, a # after a value too, a
// value in double quotes taken without them, names in any case, a byte-order mark ignored)
// onto `options`. Returns "FILE:LINE: what is wrong" for the first bad line, empty when every
// line was taken.
std::string apply_settings(std::string_view text, std::string_view file, Options& options);

// The options of a run: the system's settings file, then the user's, then the command line,
// each winning over the one before. A headless run reads only a file named by --settings,
// which in a window run replaces the two usual files. A file that does not exist is
// skipped, unless --settings names it; one that is not a regular file of at most 64 KiB is
// an error ("FILE: cannot read the settings: why").
CommandLine load_options(std::span<const std::string_view> args, const Places& places);

}  // namespace host
