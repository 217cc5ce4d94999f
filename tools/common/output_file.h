#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tools {

// Writes the whole file or leaves none (disk/new_file.h): a regular file is written beside
// its place and renamed over it, so a failure or a kill keeps whatever was there before. A
// device or pipe is written directly. False with a message in `error` on any failure.
bool write_output_file(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

// The file's whole contents; false with a message when it cannot be read or holds more
// than `limit` bytes, which are never all read: a device or pipe may not end.
bool read_input_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                     size_t limit = SIZE_MAX);
// The same of the standard input the program was given, whatever it is: opening /dev/stdin
// again fails when it is a socket.
bool read_standard_input(std::vector<uint8_t>& bytes, std::string& error, size_t limit);

}  // namespace tools
