// F9 to the job accepted by a CUPS scheduler of its own (tests/spool/with_cupsd.sh, which the
// bench starts around itself): the first printout of a run, which connects and asks the queue
// about itself, and the later ones, which do neither. Skipped where the scheduler cannot be set
// up (no cupsd, not root).

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "spool/spooler_printer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A dump as the book sends it: 50 bands of 398 columns, a picture of scattered dots.
Bytes book_dump() {
  std::mt19937 random(7);
  Bytes dump = {0x1B, '~', '5', '1', 0x1B, 'A', 8, 0x1B, '2', '\r'};
  for (int band = 0; band < 50; ++band) {
    const Bytes header = {0x1B, '*', 4, 398 % 256, 398 / 256};
    dump.insert(dump.end(), header.begin(), header.end());
    for (int column = 0; column < 398; ++column)
      dump.push_back(static_cast<uint8_t>(random() & random()));
    dump.push_back('\n');
  }
  return dump;
}

// The VGA screen with the picture's frame in colour 1 and a few colours inside.
struct Screen {
  Screen() : pixels(640 * 480, 0) {
    for (int i = 0; i < 398; ++i) at(i, 0) = at(0, i) = at(i, 397) = at(397, i) = 1;
    for (int y = 40; y < 300; ++y)
      for (int x = 40; x < 300; ++x) at(x, y) = static_cast<uint8_t>(2 + (x / 40 + y / 40) % 13);
  }
  uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * 640 + x]; }
  platform::Screen view() const {
    platform::Screen screen;
    screen.width = 640;
    screen.height = 480;
    screen.pixels = pixels;
    screen.palette = formats::kVgaPalette;
    return screen;
  }
  std::vector<uint8_t> pixels;
};

// What the printer told, waited for by the book's side of the bench.
struct Told {
  std::mutex mutex;
  std::condition_variable changed;
  int outcomes = 0;
  bool lost = false;

  spool::SpoolerPrinter::Told listener() {
    return [this](const spool::Outcome& outcome) {
      std::lock_guard lock(mutex);
      ++outcomes;
      lost |= outcome.loss != spool::Loss::none;
      changed.notify_all();
    };
  }
  bool wait_for(int count) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return outcomes >= count; });
    return !lost;
  }
};

void press_f9(spool::SpoolerPrinter& printer, const Screen& screen, const Bytes& dump) {
  printer.begin_dump(screen.view());
  printer.take(dump);
  printer.end_dump();
}

spool::Style style_of(const benchmark::State& state) {
  return state.range(0) == 0 ? spool::Style::colour : spool::Style::dots;
}

void BM_FirstPrintout(benchmark::State& state) {
  const Screen screen;
  const Bytes dump = book_dump();
  for (auto _ : state) {
    Told told;
    spool::SpoolerPrinter printer("pdf-a4", style_of(state), told.listener());
    press_f9(printer, screen, dump);
    if (!told.wait_for(1)) state.SkipWithError("the printout was lost");
  }
}

void BM_LaterPrintout(benchmark::State& state) {
  const Screen screen;
  const Bytes dump = book_dump();
  Told told;
  spool::SpoolerPrinter printer("pdf-a4", style_of(state), told.listener());
  press_f9(printer, screen, dump);
  told.wait_for(1);
  int printed = 1;
  for (auto _ : state) {
    press_f9(printer, screen, dump);
    if (!told.wait_for(++printed)) state.SkipWithError("the printout was lost");
  }
}

// The process's peak memory, in kB.
double peak_kb() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::sscanf(line, "VmHWM: %lf", &kb) == 1) break;
  std::fclose(status);
  return kb;
}

// What printing leaves behind: the peak after one colour printout, and after twenty dots
// printouts beside it, whose pages are far larger. The limit: within 5 MB of each other.
void BM_PeakMemory(benchmark::State& state) {
  const Screen screen;
  const Bytes dump = book_dump();
  double colour = 0, dots = 0;
  for (auto _ : state) {
    Told told;
    {
      spool::SpoolerPrinter printer("pdf-a4", spool::Style::colour, told.listener());
      press_f9(printer, screen, dump);
      told.wait_for(1);
    }
    colour = peak_kb();
    Told dots_told;
    spool::SpoolerPrinter printer("pdf-a4", spool::Style::dots, dots_told.listener());
    for (int i = 1; i <= 20; ++i) {
      press_f9(printer, screen, dump);
      dots_told.wait_for(i);
    }
    dots = peak_kb();
  }
  state.counters["colour_1_MB"] = colour / 1024;
  state.counters["dots_20_MB"] = dots / 1024;
  state.counters["more_MB"] = (dots - colour) / 1024;
  state.counters["limit_MB"] = 5;
}

BENCHMARK(BM_PeakMemory)->Name("spool/peak_memory")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPrintout)
    ->Name("spool/first_printout")
    ->ArgName("dots")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_LaterPrintout)
    ->Name("spool/later_printout")
    ->ArgName("dots")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("COLOURBOOK_TEST_PDF_OUT") == nullptr) {
    // Once more, beside a scheduler of its own; 77 is the script's word for "cannot here".
    std::string script = COLOURBOOK_SOURCE_DIR "/tests/spool/with_cupsd.sh";
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 1;
    self[length] = '\0';
    std::vector<char*> again = {script.data(), self};
    for (int i = 1; i < argc; ++i) again.push_back(argv[i]);
    again.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      ::execv(again[0], again.data());
      ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 1;
    if (WEXITSTATUS(status) == 77) {
      std::printf("spool benchmarks skipped: no private scheduler here\n");
      return 0;
    }
    return WEXITSTATUS(status);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
