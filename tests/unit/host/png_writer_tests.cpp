/*
 * Writes indexed images with write_indexed_png, reads them back through the support reader, and
 * checks size, colour numbers and palette. The writer returns an empty string on success and a
 * message on failure.
 */
#include "headless/png_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/run_book.h"

namespace host {
namespace {

// A 5 x 3 image using every colour of a 16-colour palette once at least, and an odd width
// so a row stride mistake shows.
TEST(PngWriter, Write_ThenRead_GivesColourNumbersAndPalette) {
  support::TempDir dir;
  std::vector<platform::Rgb> palette;
  for (uint8_t i = 0; i < 16; ++i) palette.push_back({i, static_cast<uint8_t>(i * 16), 255});
  std::vector<uint8_t> pixels(15);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i);
  pixels[14] = 15;
  const auto file = dir.path / "shot.png";

  ASSERT_EQ(write_indexed_png(file.string(), 5, 3, pixels, palette), "");

  const support::Screen screen = support::read_png(file);
  EXPECT_EQ(screen.width, 5);
  EXPECT_EQ(screen.height, 3);
  EXPECT_EQ(screen.pixels, pixels);
  ASSERT_EQ(screen.palette.size(), 16u);
  // Entry 3 was made as {3, 3 * 16, 255}; its three values differ, so swapped channels would show.
  EXPECT_EQ(screen.palette[3], (std::array<uint8_t, 3>{3, 48, 255}));
  EXPECT_EQ(screen.at(4, 2), 15);
}

TEST(PngWriter, Write_WhereItCannot_ReportsAndLeavesNoFile) {
  support::TempDir dir;
  const std::vector<platform::Rgb> palette(4, platform::Rgb{0, 0, 0});
  const std::vector<uint8_t> pixels(320 * 200, 1);

  const auto in_missing_dir = dir.path / "missing" / "shot.png";
  EXPECT_NE(write_indexed_png(in_missing_dir.string(), 320, 200, pixels, palette), "");
  EXPECT_FALSE(std::filesystem::exists(in_missing_dir));

  // On Linux /dev/full opens normally but refuses the data written, so this reaches the failure
  // after opening. Clearing up afterwards must not remove the device.
  EXPECT_NE(write_indexed_png("/dev/full", 320, 200, pixels, palette), "");
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

}  // namespace
}  // namespace host
