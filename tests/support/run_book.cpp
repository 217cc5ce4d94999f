/*
 * Runs programs as child processes and gathers what they leave behind into a Run. Every run
 * function ends in run_in, which points the standard streams at files, lets spawn start and time
 * the child, and then reads the output back. run_book adds a script, a screenshot and a trace in
 * the same temporary directory. That TempDir must outlive the child and the reading; the returned
 * Run holds its own copies and does not depend on it.
 */
#include "support/run_book.h"

#include "app/text_trace.h"
#include "formats/indexed_png.h"
#include "support/test_files.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace support {
namespace fs = std::filesystem;

uint8_t Screen::at(int x, int y) const {
  // Both coordinates are checked, because an x past the right edge would otherwise land on a pixel
  // of the next row.
  if (x < 0 || y < 0 || x >= width || y >= height)
    throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") is off a " + std::to_string(width) + " x " + std::to_string(height) +
                            " screen");
  return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

Screen read_png(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": cannot open");
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  formats::IndexedImage image;
  // decode_indexed_png reports failure as text; an empty string means that `image` was filled.
  if (const std::string error = formats::decode_indexed_png(bytes, image); !error.empty())
    throw std::runtime_error(file.string() + ": " + error);
  Screen screen;
  screen.width = image.width;
  screen.height = image.height;
  screen.pixels = std::move(image.pixels);
  for (const formats::Rgb& c : image.palette) screen.palette.push_back({c.r, c.g, c.b});
  return screen;
}

TempDir::TempDir() {
  // mkdtemp replaces the six X's in the string itself, so `pattern` holds the real name
  // afterwards.
  std::string pattern = (fs::temp_directory_path() / "colourbook-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempDir::~TempDir() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

namespace {

// Runs `program` with `args` in `dir`; standard input, output and error are files.
int spawn(const fs::path& program, const std::vector<std::string>& args, const fs::path& dir,
          const fs::path& in, const fs::path& out, const fs::path& err, int limit_ms,
          bool& timed_out, long& peak_kib) {
  // argv holds pointers into these strings, so argv_text must be complete before the first pointer
  // is taken and must stay alive until the spawn.
  std::vector<std::string> argv_text{program.string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Spawned rather than forked: a copy of a test process under the sanitizers, shadow memory
  // and all, costs more than the run itself.
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) throw std::runtime_error("spawn failed");
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order they were added, so relative paths of the three files are
  // resolved before the child changes directory.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = -1;
  // The child inherits this process's environment.
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // What a shell gives for a program it cannot run.
  if (started != 0) return 127;
  // A hung run must fail its test, not stop the whole suite.
  int status = 0;
  rusage usage{};
  timed_out = false;
  // Polls about once a millisecond. The count is of sleeps rather than of clock time, so the real
  // limit can be somewhat longer than limit_ms.
  for (int waited_ms = 0;; ++waited_ms) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0) throw std::runtime_error("waitpid failed");
    if (waited_ms >= limit_ms) {
      timed_out = true;
      kill(pid, SIGKILL);
      // Waits without WNOHANG this time, to reap the killed child and to fill in its status and
      // usage.
      wait4(pid, &status, 0, &usage);
      break;
    }
    const timespec one_ms{0, 1'000'000};
    nanosleep(&one_ms, nullptr);
  }
  // Linux gives ru_maxrss in KiB, so it needs no conversion.
  peak_kib = usage.ru_maxrss;
  // Signal 11 gives 139, and a run killed at its limit gives 137 with timed_out set.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

// `work` receives the files stdin, stdout and stderr, so one directory serves one run at a time. A
// standard_input path in `limits` takes the place of the text, which is then ignored.
Run run_in(const fs::path& program, const std::vector<std::string>& args, const fs::path& dir,
           const std::string& standard_input, const TempDir& work, const Limits& limits = {}) {
  fs::path in = limits.standard_input;
  const fs::path out = work.path / "stdout", err = work.path / "stderr";
  if (in.empty()) {
    in = work.path / "stdin";
    write_text(in, standard_input);
  }
  Run run;
  run.exit_code = spawn(program, args, dir, in, out, err, limits.ms, run.timed_out, run.peak_kib);
  // A program that could not be started may leave no output files; read_text then gives empty
  // strings beside the exit code 127.
  run.out = read_text(out);
  run.err = read_text(err);
  return run;
}

}  // namespace

Run run_book(const std::string& script, const std::vector<std::string>& args, const fs::path& dir,
             const Limits& limits) {
  TempDir work;
  // The child's own directory is separate from `work`, so a test that lists or fills it does not
  // meet the script, trace or screenshot. It is declared out here to last until the function
  // returns.
  std::unique_ptr<TempDir> own_dir;
  fs::path cwd = dir;
  if (cwd.empty()) {
    own_dir = std::make_unique<TempDir>();
    cwd = own_dir->path;
  }
  const fs::path script_file = work.path / "script.txt";
  const fs::path screenshot = work.path / "screenshot.png";
  const fs::path trace = work.path / "trace.txt";
  const fs::path no_drawings = work.path / "no-drawings";
  fs::create_directory(no_drawings);
  write_text(script_file, script);

  std::vector<std::string> full{"--headless",   "--input",           script_file.string(),
                                "--screenshot", screenshot.string(), "--trace",
                                trace.string()};
  // Recognises both spellings, "--drawings" with the value as the next argument and
  // "--drawings=value".
  const bool names_drawings = std::any_of(args.begin(), args.end(), [](const std::string& a) {
    return a == "--drawings" || a.starts_with("--drawings=");
  });
  if (!names_drawings) {
    full.push_back("--drawings");
    full.push_back(no_drawings.string());
  }
  // The caller's arguments come after the ones set here.
  full.insert(full.end(), args.begin(), args.end());

  Run run = run_in(COLOURBOOK_BINARY, full, cwd, "", work, limits);
  // A run that ended before writing its screenshot leaves run.screen empty instead of throwing; a
  // missing trace likewise gives no lines.
  if (fs::exists(screenshot)) run.screen = read_png(screenshot);
  std::istringstream lines(read_text(trace));
  for (std::string line; std::getline(lines, line);) run.trace.push_back(line);
  return run;
}

Run run_program(const fs::path& program, const std::vector<std::string>& args, const fs::path& dir,
                const std::string& standard_input) {
  TempDir work;
  // With no `dir`, the program runs in `work` itself and so finds the files stdin, stdout and
  // stderr in its current directory.
  return run_in(program, args, dir.empty() ? work.path : dir, standard_input, work);
}

Run run_tool(const std::string& name, const std::vector<std::string>& args, const fs::path& dir) {
  // Each tool sits in a folder of its own name beside the binary: mkpic is tools/mkpic/mkpic.
  return run_program(fs::path(COLOURBOOK_BINARY).parent_path() / "tools" / name / name, args, dir);
}

Run run_binary(const std::vector<std::string>& args, const fs::path& dir,
               const std::string& standard_input) {
  return run_program(COLOURBOOK_BINARY, args, dir, standard_input);
}

Run run_limited(const fs::path& program, const std::vector<std::string>& args, const fs::path& dir,
                const Limits& limits) {
  TempDir work;
  // The text for standard input is empty here; other input has to come through
  // limits.standard_input.
  return run_in(program, args, dir.empty() ? work.path : dir, "", work, limits);
}

std::string trace_line(int x, int y, int size, int colour, std::string_view text) {
  return host::trace_line(x, y, size, colour, text);
}

fs::path bundled_drawings() {
  return fs::path(COLOURBOOK_BINARY).parent_path() / "data/drawings";
}

}  // namespace support
