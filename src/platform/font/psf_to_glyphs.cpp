// Build tool: reads an 8 x 8 PC screen font (PSF 1 or 2, gzip-compressed or not) and writes
// the C++ source of the device's glyph table, one glyph for each code page 862 byte.
//
//   psf_to_glyphs FONT.psf.gz OUTPUT.cpp

#include <zlib.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Font {
  std::vector<std::array<uint8_t, 8>> glyphs;
  std::map<char32_t, size_t> glyph_of;  // from the font's Unicode table
};

std::optional<std::vector<uint8_t>> read_gzip(const char* path) {
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) return std::nullopt;
  std::vector<uint8_t> bytes;
  std::array<uint8_t, 4096> chunk{};
  int got = 0;
  while ((got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  const bool failed = got < 0;
  gzclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
         static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// PSF 1: 2-byte magic, mode, glyph height; the table holds 16-bit code points per glyph,
// 0xFFFE before a sequence and 0xFFFF after the glyph's entries.
std::optional<Font> parse_psf1(const std::vector<uint8_t>& b, std::string& error) {
  const unsigned mode = b[2];
  const size_t height = b[3];
  const size_t count = (mode & 1) ? 512 : 256;
  if (height != 8) {
    error = "glyphs are not 8 pixels high";
    return std::nullopt;
  }
  size_t at = 4;
  if (b.size() < at + count * height) {
    error = "file ends inside the glyphs";
    return std::nullopt;
  }
  Font font;
  for (size_t g = 0; g < count; ++g, at += height) {
    std::array<uint8_t, 8> glyph{};
    for (size_t row = 0; row < 8; ++row) glyph[row] = b[at + row];
    font.glyphs.push_back(glyph);
  }
  if ((mode & 2) == 0) return font;
  size_t glyph = 0;
  bool in_sequence = false;
  for (; at + 1 < b.size() && glyph < count; at += 2) {
    const char32_t code = b[at] | static_cast<char32_t>(b[at + 1]) << 8;
    if (code == 0xFFFF) {
      ++glyph;
      in_sequence = false;
    } else if (code == 0xFFFE) {
      in_sequence = true;
    } else if (!in_sequence) {
      font.glyph_of.emplace(code, glyph);
    }
  }
  return font;
}

// PSF 2: 32-byte header; the table holds UTF-8 per glyph, 0xFE before a sequence and 0xFF
// after the glyph's entries.
std::optional<Font> parse_psf2(const std::vector<uint8_t>& b, std::string& error) {
  if (b.size() < 32) {
    error = "header cut short";
    return std::nullopt;
  }
  const uint32_t header = le32(b, 8), flags = le32(b, 12), count = le32(b, 16),
                 bytes_per_glyph = le32(b, 20), height = le32(b, 24), width = le32(b, 28);
  if (width != 8 || height != 8 || bytes_per_glyph != 8) {
    error = "glyphs are not 8 x 8";
    return std::nullopt;
  }
  if (header < 32 || count > 65536 || b.size() < header + size_t{count} * 8) {
    error = "file ends inside the glyphs";
    return std::nullopt;
  }
  Font font;
  size_t at = header;
  for (size_t g = 0; g < count; ++g, at += 8) {
    std::array<uint8_t, 8> glyph{};
    for (size_t row = 0; row < 8; ++row) glyph[row] = b[at + row];
    font.glyphs.push_back(glyph);
  }
  if ((flags & 1) == 0) return font;
  size_t glyph = 0;
  bool in_sequence = false;
  while (at < b.size() && glyph < count) {
    const uint8_t lead = b[at];
    if (lead == 0xFF) {
      ++glyph;
      in_sequence = false;
      ++at;
      continue;
    }
    if (lead == 0xFE) {
      in_sequence = true;
      ++at;
      continue;
    }
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (at + length > b.size()) break;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) code = code << 6 | (b[at + i] & 0x3F);
    if (!in_sequence) font.glyph_of.emplace(code, glyph);
    at += length;
  }
  return font;
}

// The character each code page 862 byte stands for, where the program needs one.
std::optional<char32_t> cp862_code_point(unsigned byte) {
  if (byte >= 0x20 && byte <= 0x7E) return byte;
  if (byte >= 0x80 && byte <= 0x9A) return 0x05D0 + (byte - 0x80);
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: psf_to_glyphs FONT.psf[.gz] OUTPUT.cpp\n";
    return 2;
  }
  const auto bytes = read_gzip(argv[1]);
  if (!bytes || bytes->size() < 4) {
    std::cerr << argv[1] << ": cannot read the font\n";
    return 1;
  }
  std::string error = "not a PSF font";
  std::optional<Font> font;
  if ((*bytes)[0] == 0x36 && (*bytes)[1] == 0x04) {
    font = parse_psf1(*bytes, error);
  } else if (le32(*bytes, 0) == 0x864AB572) {
    font = parse_psf2(*bytes, error);
  }
  if (!font) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }
  if (font->glyph_of.empty()) {
    std::cerr << argv[1] << ": the font has no Unicode table\n";
    return 1;
  }

  std::ofstream out(argv[2], std::ios::binary);
  out << "// Generated by psf_to_glyphs from " << argv[1] << "; do not edit.\n"
      << "#include \"platform/font/font_glyphs.h\"\n\n"
      << "namespace platform {\n\n"
      << "const std::array<Glyph, 256> kFontGlyphs{{\n";
  for (unsigned byte = 0; byte < 256; ++byte) {
    std::array<uint8_t, 8> glyph{};
    if (const auto code = cp862_code_point(byte)) {
      const auto found = font->glyph_of.find(*code);
      if (found == font->glyph_of.end()) {
        std::cerr << argv[1] << ": no glyph for U+" << std::hex << static_cast<unsigned>(*code)
                  << "\n";
        return 1;
      }
      glyph = font->glyphs[found->second];
    }
    out << "    {";
    for (size_t row = 0; row < 8; ++row) {
      out << (row ? ", " : "") << static_cast<unsigned>(glyph[row]);
    }
    out << "},  // 0x" << std::hex << byte << std::dec << "\n";
  }
  out << "}};\n\n}  // namespace platform\n";
  out.close();
  if (!out) {
    std::cerr << argv[2] << ": cannot write\n";
    return 1;
  }
  return 0;
}
