#include "platform/printer_stream.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/run_book.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using platform::PrinterStream;

Bytes read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every byte value, in groups of different sizes as the dump sends them.
Bytes every_byte() {
  Bytes bytes(256);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  return bytes;
}

void send_in_groups(PrinterStream& lst, const Bytes& bytes) {
  const std::span<const uint8_t> all(bytes);
  lst.write(all.first(4));
  lst.write(all.subspan(4, 6));
  for (size_t i = 10; i < all.size(); ++i) lst.write(all.subspan(i, 1));
}

TEST(PrinterStream, BytesArriveUnchangedAndInOrder) {
  support::TempDir dir;
  const fs::path file = dir.path / "out.prn";
  const std::string destinations[] = {file.string(), "|cat > '" + file.string() + "'"};
  for (const std::string& destination : destinations) {
    SCOPED_TRACE(destination);
    fs::remove(file);
    PrinterStream lst(destination);
    send_in_groups(lst, every_byte());
    EXPECT_FALSE(lst.failed());
    lst.end_dump();
    // A command has been waited for: its output is complete now.
    EXPECT_EQ(read_file(file), every_byte());
  }
}

TEST(PrinterStream, FileIsCreatedAtTheFirstByteAndAppendedTo) {
  support::TempDir dir;
  const fs::path file = dir.path / "LPT1.PRN";
  PrinterStream lst(file.string());
  lst.end_dump();
  EXPECT_FALSE(fs::exists(file)) << "a dump without bytes makes no file";

  std::ofstream(file, std::ios::binary) << "earlier";
  const Bytes dump = {0x1B, 0x0A, 0x0D, 0x1A};
  for (int run = 0; run < 2; ++run) {
    lst.write(dump);
    lst.end_dump();
  }
  Bytes expected = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
  expected.insert(expected.end(), dump.begin(), dump.end());
  expected.insert(expected.end(), dump.begin(), dump.end());
  EXPECT_EQ(read_file(file), expected);
}

TEST(PrinterStream, CommandRunsOncePerDump) {
  support::TempDir dir;
  const fs::path file = dir.path / "runs";
  // Each run adds a line of its own, then the bytes it read.
  PrinterStream lst("|(echo run; cat) >> '" + file.string() + "'");
  const Bytes dump = {'a', 'b'};
  lst.write(dump);
  lst.write(dump);
  lst.end_dump();
  lst.write(dump);
  lst.end_dump();
  const Bytes got = read_file(file);
  EXPECT_EQ(std::string(got.begin(), got.end()), "run\nababrun\nab");
}

TEST(PrinterStream, FailedWriteLatchesUntilTheDumpEnds) {
  support::TempDir dir;
  const fs::path missing = dir.path / "not-yet" / "out.prn";
  struct Case {
    std::string destination;
  };
  const Case cases[] = {{"/dev/full"}, {missing.string()}, {"|exec 0<&- 2>/dev/null; exit 0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    PrinterStream lst(c.destination);
    // Enough bytes to pass any pipe buffer when the command reads none of them.
    const Bytes group(64 * 1024, 0x55);
    for (int i = 0; i < 32 && !lst.failed(); ++i) lst.write(group);
    EXPECT_TRUE(lst.failed());
    lst.write(group);
    EXPECT_TRUE(lst.failed());
    lst.end_dump();
    EXPECT_FALSE(lst.failed());
  }
}

TEST(PrinterStream, NextDumpTriesTheDestinationAgain) {
  support::TempDir dir;
  const fs::path file = dir.path / "later" / "out.prn";
  PrinterStream lst(file.string());
  lst.write(Bytes{1, 2, 3});
  EXPECT_TRUE(lst.failed());
  lst.end_dump();
  fs::create_directory(file.parent_path());
  lst.write(Bytes{4, 5});
  EXPECT_FALSE(lst.failed());
  lst.end_dump();
  EXPECT_EQ(read_file(file), (Bytes{4, 5}));
}

TEST(PrinterStream, CommandThatStopsReadingIsAFailedWrite) {
  PrinterStream lst("|exec 0<&-");
  const Bytes group(64 * 1024, 0);
  for (int i = 0; i < 32 && !lst.failed(); ++i) lst.write(group);
  EXPECT_TRUE(lst.failed());
  lst.end_dump();
  EXPECT_FALSE(lst.failed());
}

}  // namespace
