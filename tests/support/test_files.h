#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace support {

std::vector<uint8_t> read_bytes(const std::filesystem::path& file);
std::string read_text(const std::filesystem::path& file);
void write_bytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
void write_text(const std::filesystem::path& file, const std::string& text);

// A drawing file of 198 x 198 cells in the colours `colour_at(cx, cy)` gives, run-length
// coded row after row; the last record is padded with runs of colour 0 below the picture.
std::vector<uint8_t> drawing_file(const std::function<int(int cx, int cy)>& colour_at);

// fl1.pic in `dir`: the outline of a square in colour 1 on cells 20 to 120, so the frame
// takes colour 1 as well.
void write_square_drawing(const std::filesystem::path& dir);

}  // namespace support
