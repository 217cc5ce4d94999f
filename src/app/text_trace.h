#pragma once

#include <cstdio>
#include <string>
#include <string_view>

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

  // Creates (or empties) the file; returns what went wrong, empty on success.
  std::string open(const std::string& path);
  void text_drawn(int x, int y, int size, int colour, std::string_view bytes) override;
  // Returns what went wrong while writing or closing, empty when every line reached the file.
  std::string close();

 private:
  std::FILE* file_ = nullptr;
  int error_ = 0;
};

// One trace line without its newline.
std::string trace_line(int x, int y, int size, int colour, std::string_view bytes);

}  // namespace host
