/*
 * Text events become lines gathered in pending_, and hand_on passes them on in pieces to one of
 * two sinks: a stdio stream for a target that is not a regular file, or a disk::NewFile that
 * replaces the target only at close. The first failure stays in error_, stops further output and
 * is what close reports. Call open before drawing starts, since text_drawn drops its text while
 * neither sink is open.
 */
#include "app/text_trace.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "formats/hex.h"

namespace host {
namespace {

constexpr size_t kChunk = 64 * 1024;  // lines are handed on in pieces of about this

}  // namespace

std::string trace_line(int x, int y, int size, int colour, std::string_view bytes) {
  return "text " + std::to_string(x) + ' ' + std::to_string(y) + ' ' + std::to_string(size) + ' ' +
         std::to_string(colour) + ' ' + formats::hex(bytes);
}

TextTrace::~TextTrace() {
  if (direct_ != nullptr) std::fclose(direct_);
}

std::string TextTrace::open(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    // A pipe or terminal takes the lines as they come.
    direct_ = std::fopen(path.c_str(), "w");
    return direct_ == nullptr ? std::strerror(errno) : "";
  }
  const int failure = file_.open(path);
  return failure == 0 ? "" : std::strerror(failure);
}

void TextTrace::text_drawn(int x, int y, int size, int colour, std::string_view bytes) {
  if ((direct_ == nullptr && !file_.is_open()) || error_ != 0) return;
  pending_ += trace_line(x, y, size, colour, bytes);
  pending_ += '\n';
  if (pending_.size() >= kChunk) hand_on();
}

void TextTrace::hand_on() {
  if (error_ == 0 && direct_ != nullptr &&
      std::fwrite(pending_.data(), 1, pending_.size(), direct_) != pending_.size())
    error_ = errno != 0 ? errno : EIO;
  if (error_ == 0 && direct_ == nullptr)
    error_ =
        file_.write(std::span(reinterpret_cast<const uint8_t*>(pending_.data()), pending_.size()));
  // Cleared after a failure too: those lines are lost, and text_drawn adds no more once error_ is
  // set.
  pending_.clear();
}

std::string TextTrace::close() {
  if (direct_ == nullptr && !file_.is_open()) return {};
  hand_on();
  if (direct_ != nullptr) {
    if (std::fclose(direct_) != 0 && error_ == 0) error_ = errno;
    direct_ = nullptr;
  } else if (error_ == 0) {
    error_ = file_.put_in_place();
  }
  // After a write error this drops the unfinished file, so the earlier trace stays.
  file_.discard();
  return error_ == 0 ? "" : std::strerror(error_);
}

}  // namespace host
