#pragma once

#include <string>

// The user's folders by the XDG base directory rules, for the book and its tools alike.
namespace disk {

struct Places {
  std::string home;             // $HOME
  std::string xdg_config_home;  // $XDG_CONFIG_HOME
  std::string xdg_data_home;    // $XDG_DATA_HOME

  static Places from_environment();
  // $XDG_CONFIG_HOME, else ~/.config; a relative variable is ignored, as the rules say.
  // Empty without HOME.
  std::string config_home() const;
  // $XDG_DATA_HOME, else ~/.local/share; empty without HOME.
  std::string data_home() const;
  // XDG_PICTURES_DIR of config_home()/user-dirs.dirs ("$HOME/…" or an absolute path), else
  // ~/Pictures; empty without HOME.
  std::string pictures() const;
  // $XDG_DATA_HOME/colourbook, else ~/.local/share/colourbook: the family's own folder.
  std::string book_folder() const;
  // What is wrong with HOME for a folder under it ("HOME is not set", "HOME /x does not
  // exist"); empty when HOME is a directory or `folder` does not lie under it.
  std::string home_problem(const std::string& folder) const;
};

// Makes `folder` and any missing folders above it, each new one 0700; an existing folder
// keeps its mode. Returns 0 or an errno value (ENOTDIR when a file is in the way).
int make_private_folder(const std::string& folder);

}  // namespace disk
