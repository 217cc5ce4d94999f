#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "disk/new_file.h"
#include "platform/graphics.h"

namespace host {

// The --trace file: one line for every text the graphics device draws,
// "text X Y SIZE COLOUR HEX" (decimal numbers; HEX the text's bytes in lower-case hex, no
// separators).
class TextTrace : public platform::TextObserver {
 public:
  TextTrace() = default;
  ~TextTrace() override;
  TextTrace(const TextTrace&) = delete;
  TextTrace& operator=(const TextTrace&) = delete;

  // Starts the file; returns what went wrong, empty on success. A regular file is written
  // whole (disk/new_file.h) and takes its place at close(), so a run that is killed leaves the
  // earlier trace as it was; a pipe or terminal gets the lines as they come.
  std::string open(const std::string& path);
  void text_drawn(int x, int y, int size, int colour, std::string_view bytes) override;
  // Returns what went wrong while writing or closing, empty when every line reached the file.
  std::string close();

 private:
  void hand_on();

  disk::NewFile file_;
  std::FILE* direct_ = nullptr;
  std::string pending_;
  int error_ = 0;
};

// One trace line without its newline.
std::string trace_line(int x, int y, int size, int colour, std::string_view bytes);

}  // namespace host
