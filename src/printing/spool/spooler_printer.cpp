#include "spool/spooler_printer.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>

#include "spool/cups_queue.h"
#include "spool/pdf_page.h"

namespace spool {
namespace {

// Printouts waiting while one is sent; a child who keeps pressing F9 loses the rest.
constexpr size_t kMostWaiting = 8;
constexpr const char* kTitle = "colourbook";

}  // namespace

SpoolerPrinter::SpoolerPrinter(std::string queue, Style style, const platform::Graphics& screen,
                               std::function<void(const std::string&)> complain)
    : queue_(std::move(queue)),
      style_(style),
      graphics_(screen),
      complain_(std::move(complain)),
      worker_([this] { work(); }) {}

SpoolerPrinter::~SpoolerPrinter() {
  {
    std::lock_guard lock(mutex_);
    cancel_ = 1;
    waiting_.clear();
  }
  changed_.notify_all();
  worker_.join();
}

bool SpoolerPrinter::begin_dump() {
  current_ = {};
  current_lost_ = false;
  if (style_ == Style::colour) {
    const auto pixels = graphics_.pixels();
    const auto palette = graphics_.palette();
    current_.screen = {graphics_.width(),
                       graphics_.height(),
                       {pixels.begin(), pixels.end()},
                       {palette.begin(), palette.end()}};
  }
  return true;
}

bool SpoolerPrinter::take(std::span<const uint8_t> group) {
  if (current_.bytes.size() + group.size() > platform::kMostDumpBytes) {
    current_lost_ = true;
    return false;
  }
  current_.bytes.insert(current_.bytes.end(), group.begin(), group.end());
  return true;
}

void SpoolerPrinter::end_dump() {
  if (current_lost_ || current_.bytes.empty()) return;
  bool queued = false;
  {
    std::lock_guard lock(mutex_);
    queued = waiting_.size() < kMostWaiting;
    if (queued) waiting_.push_back(std::move(current_));
  }
  current_ = {};
  if (!queued) {
    complain_("printout lost: " + std::to_string(kMostWaiting) +
              " printouts are still waiting for the spooler");
    return;
  }
  changed_.notify_all();
}

void SpoolerPrinter::finish(int limit_ms) {
  std::unique_lock lock(mutex_);
  if (changed_.wait_for(lock, std::chrono::milliseconds(limit_ms),
                        [this] { return waiting_.empty() && !busy_; }))
    return;
  const size_t lost = waiting_.size() + (busy_ ? 1 : 0);
  waiting_.clear();
  cancel_ = 1;
  lock.unlock();
  complain_("printer lp" + (queue_.empty() ? "" : ":" + queue_) + ": " + std::to_string(lost) +
            (lost == 1 ? " printout was" : " printouts were") +
            " not taken by the spooler before the end");
}

void SpoolerPrinter::work() {
  // A spooler that goes away makes a failed write here, never a signal.
  sigset_t pipe_set;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_set, nullptr);
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return cancel_ != 0 || !waiting_.empty(); });
    if (cancel_ != 0) return;
    Dump dump = std::move(waiting_.front());
    waiting_.pop_front();
    busy_ = true;
    lock.unlock();
    print(dump);
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

void SpoolerPrinter::print(const Dump& dump) {
  CupsQueue queue(queue_, std::chrono::steady_clock::now() + kJobLimit, cancel_);
  std::string error = queue.open();
  if (error.empty()) {
    double width = 0, height = 0;
    queue.default_media(width, height);
    const PageImage image = style_ == Style::colour ? colour_picture(dump.screen, dump.bytes)
                                                    : dots_picture(dump.bytes);
    if (image.empty()) return;  // nothing the printer would have put on paper
    const std::vector<uint8_t> pdf = pdf_page(image, width, height, kTitle);
    error = pdf.empty() ? "the page could not be made" : queue.print_pdf(kTitle, pdf);
  }
  if (!error.empty()) {
    std::lock_guard lock(mutex_);
    if (cancel_ != 0) return;  // given up already, and said so
  }
  if (!error.empty()) complain_("printout lost: " + error);
}

}  // namespace spool
