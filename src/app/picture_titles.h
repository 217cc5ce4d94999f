#pragma once

#include <functional>
#include <string>

#include "platform/record_file.h"

namespace host {

// Gives each picture the title of the titles.conf in the folder its drawing is opened
// from: the picture folder (the current directory) when it holds flN.pic, else the
// drawings folder `files` reads from after it. A line that cannot be used is skipped and
// told to `complain`, one line each.
void load_titles(platform::Files& files, const std::function<void(const std::string&)>& complain);

}  // namespace host
