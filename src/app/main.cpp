// The colouring book on this machine: the command line picks the host, the host makes the
// PC, the program runs on it.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <chrono>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/failure_notice.h"
#include "app/picture_export.h"
#include "app/picture_folder.h"
#include "app/picture_titles.h"
#include "app/printout_notice.h"
#include "app/run_book.h"
#include "app/settings.h"
#include "app/text_trace.h"
#include "desktop/notifier.h"
#include "files/file_error.h"
#include "headless/headless_host.h"
#include "headless/input_script.h"
#include "headless/png_writer.h"
#include "platform/pc.h"
#include "port/port_printer.h"
#include "queue/paced_printer.h"
#include "signals/ending_signals.h"
#include "spool/spooler_printer.h"
#include "window/window_host.h"

namespace {

namespace fs = std::filesystem;

void complain(const std::string& message) {
  std::cerr << "colourbook: " << message << '\n';
}

// What the last notices get at the end of the run, after the printouts' time.
constexpr std::chrono::milliseconds kNoticeLimit{500};

// How long a failure stays on the screen before the book ends, unless a key comes first.
constexpr int kFailureShownMs = 3000;

// A folder the pictures cannot be saved in is shown at the start as a failed save is, for a
// while, before the book begins. False when the run is to end instead (the window closed).
bool show_unsaveable_folder(platform::Pc& pc, host::WindowHost& window) {
  auto& gr = pc.graphics;
  int16_t driver = 0, mode = 0;
  gr.DETECTGRAPH(driver, mode);
  if (mode == 4) mode = 0;  // the CGA mode the book itself asks for
  gr.INITGRAPH(driver, mode, "");
  if (gr.GRAPHRESULT() != 0) return true;
  gr.SETCOLOR(gr.GETMAXCOLOR());
  gr.OUTTEXTXY(10, 10, files::texts::kCannotSave);
  const bool ends = window.hold(gr.screen(), kFailureShownMs);
  gr.CLOSEGRAPH();
  return !ends;
}

// The saves' reports, and the last save that failed, told on standard error at once and
// kept for the notice at the end.
class FailureWatch : public platform::FileObserver {
 public:
  explicit FailureWatch(platform::FileObserver& reports) : reports_(reports) {}
  void save_refused(const std::string& line) override {
    reports_.save_refused(line);
    last_ = line;
  }
  void saved(const std::string& name) override { reports_.saved(name); }
  void save_failed(const std::string& name, const std::string& reason) override {
    std::error_code ec;
    last_ = (fs::current_path(ec) / name).string() + " " + reason;
    complain(last_);
  }
  const std::string& last() const { return last_; }

 private:
  platform::FileObserver& reports_;
  std::string last_;
};

// The words on the screen of a run that ended because a picture could not be saved.
std::string failure_words(int code) {
  if (code == 1) return host::reading_order(files::texts::kCannotSave);
  if (code == 2) return host::reading_order(files::texts::kNoRoom);
  return {};
}

// The bundled drawings: installed beside the program's share directory, or in the build tree.
std::string bundled_drawings() {
  std::error_code ec;
  const fs::path exe_dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
  if (ec) return "data/drawings";
  const fs::path installed = exe_dir / ".." / "share" / "colourbook" / "drawings";
  if (fs::is_directory(installed, ec)) return installed.lexically_normal().string();
  return (exe_dir / "data" / "drawings").string();
}

// The whole script, or an empty result and a one-line reason. Reads no further than the
// largest script allowed, so an endless input ends the run instead of filling the memory.
std::string read_script_text(const std::string& input, std::string& text) {
  const bool standard_input = input == "-";
  const int fd = standard_input ? 0 : ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    if (!standard_input) ::close(fd);
    return "it is a directory";
  }
  std::string error;
  char chunk[65536];
  while (error.empty()) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = std::strerror(errno);
    if (n <= 0) break;
    if (text.size() + static_cast<size_t>(n) > host::kLargestScript) {
      error = "longer than " + std::to_string(host::kLargestScript >> 20) + " MiB";
    } else {
      text.append(chunk, static_cast<size_t>(n));
    }
  }
  if (!standard_input) ::close(fd);
  return error;
}

// The printer the options name, each printout's fate told on standard error when it is lost
// and to the desktop either way; an F9 within the print delay sends nothing and says so.
std::unique_ptr<platform::Printer> make_printer(const host::Options& options,
                                                desktop::Notifier& notifier) {
  std::unique_ptr<platform::Printer> printer;
  if (!options.spooler_queue) {
    printer = port::make_port_printer(options.printer, complain);
  } else {
    const spool::Style style =
        options.print_style == host::PrintStyle::dots ? spool::Style::dots : spool::Style::colour;
    printer = std::make_unique<spool::SpoolerPrinter>(
        *options.spooler_queue, style, [&notifier](const spool::Outcome& outcome) {
          if (!outcome.message.empty()) complain(outcome.message);
          const host::Notice notice = host::printout_notice(outcome);
          notifier.notify(notice.summary, notice.body);
        });
  }
  const int delay = options.print_delay;
  return printing::paced(std::move(printer), std::chrono::seconds(delay),
                         [&notifier, delay](int seconds_left) {
                           complain("printout not sent: the last one went less than " +
                                    std::to_string(delay) + " s ago (print delay)");
                           const host::Notice notice = host::too_soon_notice(seconds_left);
                           notifier.notify(notice.summary, notice.body);
                         });
}

int run_host(int argc, char** argv, bool& printing_left) {
  // A write to a closed pipe (a printer command, a trace or screenshot on a pipe) or past the
  // file size limit must fail and be reported, not kill: the one place these are handled.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  host::ending_signals::install();

  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const host::Places places = host::Places::from_environment();
  host::CommandLine command_line = host::load_options(args, places);
  if (!command_line.error.empty()) {
    complain(command_line.error + " (see --help)");
    return host::kUsageError;
  }
  host::Options& options = command_line.options;
  if (options.help) {
    std::cout << host::help_text();
    return 0;
  }
  if (options.version) {
    std::cout << host::version_text();
    return 0;
  }

  host::anchor_paths(options);
  std::error_code no_folder;
  const std::string started_in = fs::current_path(no_folder).string();
  host::Script script;
  if (options.headless) {
    std::string text;
    if (const std::string error = read_script_text(options.input, text); !error.empty()) {
      complain("cannot read input script " + options.input + ": " + error);
      return host::kUsageError;
    }
    script = host::parse_script(text);
    if (!script.errors.empty()) {
      for (const std::string& error : script.errors) complain(error);
      return host::kUsageError;
    }
  }
  std::string warning;
  if (const std::string error = host::enter_picture_folder(options, places, warning);
      !error.empty()) {
    complain(error);
    return host::kUsageError;
  }
  if (!warning.empty()) complain(warning);

  std::unique_ptr<host::HeadlessHost> headless;
  std::unique_ptr<host::WindowHost> window;
  platform::Host* host = nullptr;
  if (options.headless) {
    // A screenshot line's file is meant from where the book was started, as --screenshot's.
    headless = std::make_unique<host::HeadlessHost>(std::move(script), started_in);
    host = headless.get();
  } else {
    window = std::make_unique<host::WindowHost>(options.scale, options.fullscreen);
    host = window.get();
  }

  host::TextTrace trace;
  if (!options.trace.empty()) {
    if (const std::string error = trace.open(options.trace); !error.empty()) {
      complain("cannot write trace " + options.trace + ": " + error);
      return host::kHostWriteFailed;
    }
  }

  // Outlives the printer, which tells it of printouts until it is gone.
  desktop::Notifier notifier;
  platform::Pc pc(options.display, *host);
  pc.printer.connect(make_printer(options, notifier));
  pc.files.set_read_fallback(options.drawings.empty() ? bundled_drawings() : options.drawings);
  host::load_titles(pc.files, complain);
  host::SaveReports save_reports(pc.graphics, pc.files, host::export_folder(options, places),
                                 complain);
  FailureWatch failures(save_reports);
  pc.files.set_observer(&failures);
  if (!options.trace.empty()) pc.graphics.set_text_observer(&trace);
  // The desktop hears what the screen tells: its words the notice's title, the line of
  // standard error its text.
  const host::FailureNotifier notify_failure = [&notifier](const host::FailureNotice& notice) {
    notifier.notify(notice.words.empty() ? "colourbook" : notice.words, notice.detail);
  };

  bool begins = true;
  if (window && !warning.empty()) {
    if (notify_failure) notify_failure({host::reading_order(files::texts::kCannotSave), warning});
    begins = show_unsaveable_folder(pc, *window);
  }
  int code = begins ? run_book(pc, complain) : 0;
  if (window && code != 0 && code != host::kBreakExit && pc.graphics.is_open()) {
    // The family sees what went wrong before the window goes.
    if (notify_failure && !failures.last().empty())
      notify_failure({failure_words(code), failures.last()});
    window->hold(pc.graphics.screen(), kFailureShownMs);
  }
  printing_left = !pc.printer.finish(platform::PrinterStream::kFinishLimitMs);
  notifier.finish(kNoticeLimit);

  pc.graphics.set_text_observer(nullptr);
  if (const std::string error = trace.close(); !error.empty()) {
    complain("cannot write trace " + options.trace + ": " + error +
             " (the program's exit code was " + std::to_string(code) + ")");
    code = host::kHostWriteFailed;
  }
  if (!options.screenshot.empty()) {
    if (const std::string error = host::write_screenshot(options.screenshot, pc.graphics.screen());
        !error.empty()) {
      complain("cannot write screenshot " + options.screenshot + ": " + error +
               " (the program's exit code was " + std::to_string(code) + ")");
      code = host::kHostWriteFailed;
    }
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    bool printing_left = false;
    const int code = run_host(argc, argv, printing_left);
    if (printing_left) {
      // The printing thread may be inside libcups, holding what the process's normal end
      // would wait for: the end is the kernel's, which lets everything go at once.
      std::cout.flush();
      std::cerr.flush();
      ::_exit(code);
    }
    return code;
  } catch (const std::bad_alloc&) {
    complain("out of memory");
  } catch (const std::exception& failure) {
    complain(std::string("internal error: ") + failure.what());
  }
  return kInternalError;
}
