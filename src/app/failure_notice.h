#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace host {

// What the family is told when the book shows a failure on its screen (a picture that
// cannot be saved, a folder it cannot save in): the words the screen shows, in reading
// order, and the line standard error gives, naming the file and the reason.
struct FailureNotice {
  std::string words;   // UTF-8 in logical order; empty when the screen shows no words
  std::string detail;  // without the program's name
};

// Where a notice goes besides the screen and standard error, such as a desktop
// notification; nothing when empty.
using FailureNotifier = std::function<void(const FailureNotice&)>;

// A screen text as the program stores it (code page 862, Hebrew in visual order) as UTF-8 in
// reading order, without the blanks around it.
std::string reading_order(std::string_view cp862_visual);

}  // namespace host
