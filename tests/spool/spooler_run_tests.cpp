// What a run asks of the spooler and tells the family: run by with_cupsd.sh beside a private
// CUPS scheduler, each notice test with a private session bus of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_book.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The picture opened, then F9 `prints` times.
std::string printing_script(int prints) {
  std::string script = "type y\ntype 1\ntype y\n";
  for (int i = 0; i < prints; ++i) script += "key F9\n";
  return script;
}

std::string read_text(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t count_of(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// A variable of this process, and so of the books it runs, for one scope.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (old_.empty())
      ::unsetenv(name_);
    else
      ::setenv(name_, old_.c_str(), 1);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::string old_;
};

pid_t start(const std::vector<std::string>& args, const fs::path& out) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

// A session bus of its own with dbus-monitor watching every notice sent on it. Nobody serves
// the notices: the bus answers each with an error, which the book must take in its stride.
class SessionBus {
 public:
  SessionBus() {
    const std::string address = "unix:path=" + (dir_.path / "bus").string();
    daemon_ = start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address},
                    dir_.path / "daemon.log");
    for (int i = 0; i < 100 && !fs::exists(dir_.path / "bus"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    monitor_ = start({"dbus-monitor", "--address", address,
                      "type='method_call',interface='org.freedesktop.Notifications'"},
                     dir_.path / "monitor.log");
    // It says it is listening with the name the bus gave it.
    for (int i = 0; i < 100 && read_text(dir_.path / "monitor.log").empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ready_ = fs::exists(dir_.path / "bus") && !read_text(dir_.path / "monitor.log").empty();
    use_ = std::make_unique<ScopedEnvironment>("DBUS_SESSION_BUS_ADDRESS", address);
  }
  ~SessionBus() {
    use_.reset();
    stop(monitor_);
    stop(daemon_);
  }
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  bool ready() const { return ready_; }

  struct Notice {
    std::string summary, body;
  };
  // The notices sent so far, once `expected` are there or ten seconds have passed: on a
  // machine busy with the rest of the suite dbus-monitor may write them late.
  std::vector<Notice> notices(size_t expected) const {
    std::vector<Notice> found;
    for (int i = 0; i < 500; ++i) {
      found = parse(read_text(dir_.path / "monitor.log"));
      if (found.size() >= expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return found;
  }

 private:
  // dbus-monitor shows a call's arguments one a line: app name, id, icon, summary, body, ...
  static std::vector<Notice> parse(const std::string& log) {
    std::vector<Notice> notices;
    std::istringstream lines(log);
    std::vector<std::string> strings;
    bool in_notify = false;
    const auto flush = [&] {
      if (in_notify && strings.size() >= 4) notices.push_back({strings[2], strings[3]});
      strings.clear();
    };
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("method call") || line.starts_with("signal") ||
          line.starts_with("error") || line.starts_with("method return")) {
        flush();
        in_notify = line.find("member=Notify") != std::string::npos;
        continue;
      }
      const size_t at = line.find("string \"");
      if (at != std::string::npos && line.ends_with("\""))
        strings.push_back(line.substr(at + 8, line.size() - at - 9));
    }
    flush();
    return notices;
  }

  support::TempDir dir_;
  pid_t daemon_ = -1, monitor_ = -1;
  bool ready_ = false;
  std::unique_ptr<ScopedEnvironment> use_;
};

class SpoolerRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (environment("COLOURBOOK_TEST_CUPS_LOGS").empty())
      GTEST_SKIP() << "needs the private scheduler of with_cupsd.sh";
  }
};

// The scheduler's record of every request; a queue asked about itself shows as
// Get-Printer-Attributes.
std::string access_log() {
  return read_text(fs::path(environment("COLOURBOOK_TEST_CUPS_LOGS")) / "access_log");
}

TEST_F(SpoolerRun, LaterPrintoutsAskTheQueueNothingTheFirstDidNot) {
  const auto queue_questions = [](int prints) {
    support::TempDir dir;
    support::write_square_drawing(dir.path);
    const size_t before = count_of(access_log(), "Get-Printer-Attributes");
    const support::Run run =
        support::run_book(printing_script(prints), {"--printer", "lp:pdf-a4"}, dir.path);
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_EQ(run.err, "");
    const std::string log = access_log();
    EXPECT_GE(count_of(log, "Create-Job"), 1u);
    return count_of(log, "Get-Printer-Attributes") - before;
  };
  const size_t one = queue_questions(1);
  EXPECT_GE(one, 1u);
  EXPECT_EQ(queue_questions(4), one) << "each printout after the first asked again";
}

// The user's own default, as `lpoptions -d` keeps it, wins over the scheduler's.
TEST_F(SpoolerRun, DefaultPrinterIsTheUsersOwnChoiceFirst) {
  const auto jobs_on = [](const std::string& queue) {
    std::istringstream lines(access_log());
    size_t n = 0;
    for (std::string line; std::getline(lines, line);)
      n += line.find("/printers/" + queue) != std::string::npos &&
           line.find("Create-Job") != std::string::npos;
    return n;
  };
  const fs::path choices = fs::path(environment("HOME")) / ".cups" / "lpoptions";
  fs::create_directories(choices.parent_path());
  support::write_text(choices, "Default pdf-letter\n");
  support::TempDir dir;
  support::write_square_drawing(dir.path);
  const size_t letter = jobs_on("pdf-letter"), a4 = jobs_on("pdf-a4");
  const support::Run run = support::run_book(printing_script(1), {"--printer", "lp"}, dir.path);
  fs::remove(choices);
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(jobs_on("pdf-letter"), letter + 1);
  EXPECT_EQ(jobs_on("pdf-a4"), a4);
}

// The scheduler, stopped, takes connections but answers nothing: the book still ends soon
// after its last key, with one line for the printout it gave up.
TEST_F(SpoolerRun, StoppedSchedulerDoesNotHoldTheEndOfTheRun) {
  const pid_t cupsd = std::atoi(environment("COLOURBOOK_TEST_CUPSD_PID").c_str());
  ASSERT_GT(cupsd, 0);
  for (const std::string printer : {"lp", "lp:pdf-a4"}) {
    SCOPED_TRACE(printer);
    support::TempDir dir;
    support::write_square_drawing(dir.path);
    ASSERT_EQ(::kill(cupsd, SIGSTOP), 0);
    // Half libcups's minute: a run held by the stopped scheduler is killed and fails.
    support::Limits limits;
    limits.ms = 30'000;
    const support::Run run =
        support::run_book(printing_script(1), {"--printer", printer}, dir.path, limits);
    ::kill(cupsd, SIGCONT);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_NE(run.err.find("not taken by the spooler before the end"), std::string::npos)
        << run.err;
  }
}

TEST_F(SpoolerRun, EachPrintoutTellsTheDesktopWhatBecameOfIt) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool spooler;
    int prints;
    std::vector<std::string> summaries;
    std::string body_word;  // in every notice's body
    size_t stderr_lines;
  };
  const std::string sent = "הציור נשלח להדפסה", lost = "הציור לא הודפס", wait = "עוד רגע";
  const Case cases[] = {
      {"sent, one notice a printout",
       {"--printer", "lp:pdf-a4"},
       true,
       2,
       {sent, sent},
       "pdf-a4",
       0},
      {"no spooler", {"--printer", "lp"}, false, 1, {lost}, "", 1},
      {"no such queue", {"--printer", "lp:nowhere"}, true, 1, {lost}, "nowhere", 1},
      {"within the print delay",
       {"--printer", "lp:pdf-a4", "--print-delay", "600"},
       true,
       3,
       {sent, wait, wait},
       "",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SessionBus bus;
    ASSERT_TRUE(bus.ready()) << "dbus-daemon and dbus-monitor (Debian dbus-daemon, dbus-bin)";
    support::TempDir dir;
    support::write_square_drawing(dir.path);
    std::unique_ptr<ScopedEnvironment> no_spooler;
    if (!c.spooler)
      no_spooler = std::make_unique<ScopedEnvironment>("CUPS_SERVER", (dir.path / "none").string());
    const support::Run run = support::run_book(printing_script(c.prints), c.args, dir.path);
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_EQ(count_of(run.err, "\n"), c.stderr_lines) << run.err;
    // A printout's fate is told from the printing thread, a wait from the book's: the notices
    // are compared in any order.
    const std::vector<SessionBus::Notice> notices = bus.notices(c.summaries.size());
    std::vector<std::string> summaries;
    for (const SessionBus::Notice& notice : notices) {
      summaries.push_back(notice.summary);
      EXPECT_NE(notice.body.find(c.body_word), std::string::npos) << notice.body;
    }
    std::vector<std::string> expected = c.summaries;
    std::sort(summaries.begin(), summaries.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(summaries, expected);
  }
}

}  // namespace
