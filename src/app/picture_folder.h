#pragma once

#include <string>

#include "app/command_line.h"
#include "app/settings.h"

namespace host {

// Paths the user gave on the command line or in a settings file are meant from where the
// book was started: made absolute before the run moves into its picture folder. The
// printer is left alone, so that a bare file name lands in the picture folder.
void anchor_paths(Options& options);

// Where each save is also written as a PNG: --export or the export setting, else with the
// user folder Colourbook in the user's Pictures folder; empty for none.
std::string export_folder(const Options& options, const Places& places);

// Makes the picture folder the current directory: --folder, or the user's folder (made 0700
// with its parents when missing, under a HOME that exists), or the current directory as it is.
// Returns what is wrong, empty when done. Afterwards `warning` names a folder the pictures cannot
// be written to.
std::string enter_picture_folder(const Options& options, const Places& places,
                                 std::string& warning);

}  // namespace host
