#include "platform/printer_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/printer.h"
#include "port/port_printer.h"
#include "support/run_book.h"
#include "unit/platform/graphics_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using platform::PrinterStream;

// The screen the stream shows its printer as a dump begins; the port printers never look.
const platform::Graphics& screen() {
  static const graphics_fixture::Device device(platform::Adapter::vga);
  return device.gr;
}

// The stream with the port printer of `destination` at the end of its cable, as the book has.
struct PortStream : PrinterStream {
  explicit PortStream(const std::string& destination) : PrinterStream(screen()) {
    connect(port::make_port_printer(destination));
  }
};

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

// A printer command that lives on after the dump, as a stuck print command does. It tells its
// process id through a file, and is killed when the case is over, so that no test leaves
// it behind.
struct LingeringCommand {
  explicit LingeringCommand(const fs::path& dir, const std::string& before_sleep)
      : pid_file(dir / "command.pid"),
        destination("|echo $$ > '" + pid_file.string() + "'; " + before_sleep +
                    " exec sleep 60 >/dev/null 2>&1") {}
  ~LingeringCommand() {
    std::ifstream in(pid_file);
    pid_t pid = 0;
    if (in >> pid && pid > 0) kill(pid, SIGKILL);
  }
  // Whether the stream ran the command: it has ten seconds to tell its id. A case asks while
  // the stream is still there, since a stream that is gone drops the dumps still waiting.
  bool started() const {
    const auto told = [this] {
      std::error_code error;
      const auto size = fs::file_size(pid_file, error);
      return !error && size > 0;
    };
    for (int i = 0; i < 1000 && !told(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return told();
  }
  LingeringCommand(const LingeringCommand&) = delete;
  LingeringCommand& operator=(const LingeringCommand&) = delete;

  fs::path pid_file;
  std::string destination;
};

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
    PortStream lst(destination);
    send_in_groups(lst, every_byte());
    EXPECT_FALSE(lst.failed());
    lst.end_dump();
    lst.finish(30'000);
    EXPECT_EQ(read_file(file), every_byte());
  }
}

TEST(PrinterStream, FileIsCreatedAtTheFirstByteAndAppendedTo) {
  support::TempDir dir;
  const fs::path file = dir.path / "LPT1.PRN";
  PortStream lst(file.string());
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
  PortStream lst("|(echo run; cat) >> '" + file.string() + "'");
  const Bytes dump = {'a', 'b'};
  lst.write(dump);
  lst.write(dump);
  lst.end_dump();
  lst.finish(30'000);
  lst.write(dump);
  lst.end_dump();
  lst.finish(30'000);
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
    PortStream lst(c.destination);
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

// None of these may hold the caller: a hang here fails the run by its time limit.
TEST(PrinterStream, PrinterThatTakesNothingNeverHoldsTheDump) {
  support::TempDir dir;
  const fs::path fifo = dir.path / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const LingeringCommand never_reads(dir.path, "");
  const struct {
    std::string destination;
    bool lost;
    const LingeringCommand* command;
  } cases[] = {
      // Nobody has the FIFO open.
      {fifo.string(), true, nullptr},
      // Never reads, lives on: the pipe holds the dump.
      {never_reads.destination, false, &never_reads},
  };
  const Bytes dump(20210, 0x1B);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.destination);
    PortStream lst(c.destination);
    for (int i = 0; i < 4; ++i) lst.write(std::span(dump).subspan(i * 5000, 5000));
    lst.write(std::span(dump).subspan(20000));
    EXPECT_EQ(lst.failed(), c.lost);
    lst.end_dump();
    lst.finish(0);
    if (c.command != nullptr) {
      EXPECT_TRUE(c.command->started());
    }
  }
}

// A device or FIFO takes the dump at its own pace: the book hands over more than the pipe
// holds while nobody reads, and every byte arrives once the reader starts.
TEST(PrinterStream, SlowDeviceGetsTheWholeDumpWithoutHoldingTheBook) {
  support::TempDir dir;
  const fs::path fifo = dir.path / "printer";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Bytes dump(768 * 1024);
  for (size_t i = 0; i < dump.size(); ++i) dump[i] = static_cast<uint8_t>(i * 7 + i / 251);
  PortStream lst(fifo.string());
  for (size_t at = 0; at < dump.size(); at += 4096)
    lst.write(std::span(dump).subspan(at, std::min<size_t>(4096, dump.size() - at)));
  EXPECT_FALSE(lst.failed());
  lst.end_dump();

  fcntl(reader, F_SETFL, 0);
  Bytes got;
  uint8_t chunk[65536];
  for (ssize_t n; (n = read(reader, chunk, sizeof chunk)) > 0;)
    got.insert(got.end(), chunk, chunk + n);
  close(reader);
  EXPECT_EQ(got, dump);
  lst.finish(30'000);
}

TEST(PrinterStream, NextDumpTriesTheDestinationAgain) {
  support::TempDir dir;
  const fs::path file = dir.path / "later" / "out.prn";
  PortStream lst(file.string());
  lst.write(Bytes{1, 2, 3});
  EXPECT_TRUE(lst.failed());
  lst.end_dump();
  fs::create_directory(file.parent_path());
  lst.write(Bytes{4, 5});
  EXPECT_FALSE(lst.failed());
  lst.end_dump();
  EXPECT_EQ(read_file(file), (Bytes{4, 5}));
}

// Whether it ends or lives on, it never holds the caller.
TEST(PrinterStream, CommandThatStopsReadingIsAFailedWrite) {
  support::TempDir dir;
  const LingeringCommand lives_on(dir.path, "exec 0<&-;");
  for (const std::string& destination : {std::string("|exec 0<&-"), lives_on.destination}) {
    SCOPED_TRACE(destination);
    PortStream lst(destination);
    const Bytes group(64 * 1024, 0);
    for (int i = 0; i < 32 && !lst.failed(); ++i) lst.write(group);
    EXPECT_TRUE(lst.failed());
    lst.end_dump();
    EXPECT_FALSE(lst.failed());
    lst.finish(0);
    if (destination == lives_on.destination) {
      EXPECT_TRUE(lives_on.started());
    }
  }
}

// The printer sees the screen as the dump's first byte comes, once a dump, as it stands then.
TEST(PrinterStream, PrinterIsShownTheScreenAsEachDumpBegins) {
  struct Shown {
    int dumps = 0, width = 0, height = 0;
    size_t colours = 0;
    uint8_t corner = 0;
  };
  struct Looking : platform::Printer {
    explicit Looking(Shown& into) : shown(into) {}
    bool begin_dump(const platform::Screen& screen) override {
      ++shown.dumps;
      shown.width = screen.width;
      shown.height = screen.height;
      shown.colours = screen.palette.size();
      shown.corner = screen.pixels[0];
      return true;
    }
    bool take(std::span<const uint8_t>) override { return true; }
    void end_dump() override {}
    bool finish(int) override { return true; }
    Shown& shown;
  };
  graphics_fixture::Device device(platform::Adapter::cga);
  Shown shown;
  PrinterStream lst(device.gr);
  lst.connect(std::make_unique<Looking>(shown));
  device.gr.PUTPIXEL(0, 0, 3);
  lst.write(Bytes{1});
  device.gr.PUTPIXEL(0, 0, 2);  // during the dump: not shown again
  lst.write(Bytes{2});
  lst.end_dump();
  EXPECT_EQ(shown.dumps, 1);
  EXPECT_EQ(shown.width, 320);
  EXPECT_EQ(shown.height, 200);
  EXPECT_EQ(shown.colours, 4u);
  EXPECT_EQ(shown.corner, 3);
  lst.write(Bytes{3});
  EXPECT_EQ(shown.dumps, 2);
  EXPECT_EQ(shown.corner, 2);
  lst.end_dump();
}

}  // namespace
