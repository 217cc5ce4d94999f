#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tools {

// Writes the whole file or leaves none: a regular file is written beside its place and
// renamed over it, so a failure keeps whatever was there before. A device or pipe is
// written directly. False with a message in `error` on any failure.
bool write_output_file(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

// The file's whole contents; false with a message when it cannot be read.
bool read_input_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
// The same, refusing a file of more than `most_bytes` before holding more than that: an
// endless input such as /dev/zero or a pipe that never ends is a file too large.
bool read_input_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                     size_t most_bytes);

}  // namespace tools
