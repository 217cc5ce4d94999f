#include "app/text_trace.h"
#include "formats/hex.h"

#include <cerrno>
#include <cstring>

namespace host {

std::string trace_line(int x, int y, int size, int colour, std::string_view bytes) {
  return "text " + std::to_string(x) + ' ' + std::to_string(y) + ' ' + std::to_string(size) + ' ' +
         std::to_string(colour) + ' ' + formats::hex(bytes);
}

TextTrace::~TextTrace() {
  if (file_ != nullptr) std::fclose(file_);
}

std::string TextTrace::open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "w");
  return file_ == nullptr ? std::strerror(errno) : "";
}

void TextTrace::text_drawn(int x, int y, int size, int colour, std::string_view bytes) {
  if (file_ == nullptr || error_ != 0) return;
  std::string line = trace_line(x, y, size, colour, bytes);
  line += '\n';
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) error_ = errno ? errno : EIO;
}

std::string TextTrace::close() {
  if (file_ == nullptr) return {};
  if (std::fflush(file_) != 0 && error_ == 0) error_ = errno;
  if (std::fclose(file_) != 0 && error_ == 0) error_ = errno;
  file_ = nullptr;
  return error_ == 0 ? "" : std::strerror(error_);
}

}  // namespace host
