#include "spool/spooler_printer.h"

#include <malloc.h>

#include <atomic>
#include <mutex>

#include "spool/cups_queue.h"
#include "spool/page_image.h"
#include "spool/pdf_page.h"

namespace spool {
namespace {

// Printouts waiting while one is sent; a child who keeps pressing F9 loses the rest.
constexpr size_t kMostWaiting = 8;
constexpr const char* kTitle = "colourbook";

}  // namespace

// What the printing thread uses: it outlives the printer when a job is still under way at the
// end of the run.
struct SpoolerPrinter::Session {
  Session(const std::string& queue, Style chosen, Told telling)
      : style(chosen), told(std::move(telling)), cups(queue, cancel) {}

  const Style style;
  const Told told;
  std::mutex mutex;  // over giving up and telling, so nothing is told once given up
  int cancel = 0;    // libcups looks at it while it waits
  CupsQueue cups;

  void give_up() {
    std::lock_guard lock(mutex);
    std::atomic_ref<int>(cancel).store(1);
  }
  void tell(const Outcome& outcome) {
    std::lock_guard lock(mutex);
    if (std::atomic_ref<int>(cancel).load() == 0) told(outcome);
  }

  void print(const Dump& dump) {
    Problem problem = cups.open(std::chrono::steady_clock::now() + kJobLimit);
    if (!problem) {
      double width = 0, height = 0;
      cups.default_media(width, height);
      // The page's buffers go as soon as the next is made from them.
      std::vector<uint8_t> pdf;
      if (style == Style::colour) {
        const PageImage image = colour_picture(dump.picture, dump.bytes);
        if (image.empty()) return;  // nothing the printer would have put on paper
        pdf = pdf_page(image, width, height, kTitle);
      } else {
        bool printed = false;
        print_dots(dump.bytes, [&](const Dots& dots) {
          printed = true;
          pdf = pdf_page(dots, width, height, kTitle);
        });
        if (!printed) return;
      }
      problem = pdf.empty() ? Problem{Loss::not_made, "the page could not be made"}
                            : cups.print_pdf(kTitle, pdf);
    }
    // What the page took is given back, so printing leaves the book no larger than it was.
    malloc_trim(0);
    if (problem)
      tell({problem.loss, cups.queue(), "printout lost: " + problem.text});
    else
      tell({Loss::none, cups.queue(), {}});
  }
};

SpoolerPrinter::SpoolerPrinter(std::string queue, Style style, Told told)
    : queue_(std::move(queue)),
      style_(style),
      session_(std::make_shared<Session>(queue_, style, std::move(told))),
      jobs_(kMostWaiting) {}

SpoolerPrinter::~SpoolerPrinter() {
  session_->give_up();
}

bool SpoolerPrinter::begin_dump(const platform::Screen& screen) {
  current_ = {};
  current_lost_ = false;
  if (style_ == Style::colour) current_.picture = framed_picture(screen);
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
  if (current_lost_ || current_.bytes.empty()) {
    current_ = {};
    return;
  }
  auto dump = std::make_shared<Dump>(std::move(current_));
  current_ = {};
  const bool queued = jobs_.push([session = session_, dump] { session->print(*dump); });
  if (!queued) {
    session_->tell({Loss::too_many_waiting, queue_,
                    "printout lost: " + std::to_string(kMostWaiting) +
                        " printouts are still waiting for the spooler"});
  }
}

bool SpoolerPrinter::finish(int limit_ms) {
  if (jobs_.wait_idle(std::chrono::milliseconds(limit_ms))) return true;
  const size_t lost = jobs_.abandon();
  if (lost == 0) return true;  // the last one was accepted just now
  Outcome outcome{Loss::not_in_time, queue_,
                  "printer lp" + (queue_.empty() ? "" : ":" + queue_) + ": " +
                      std::to_string(lost) + (lost == 1 ? " printout was" : " printouts were") +
                      " not taken by the spooler before the end"};
  session_->give_up();
  session_->told(outcome);
  return false;
}

}  // namespace spool
