#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "queue/job_queue.h"

namespace desktop {

// Notices on the user's desktop, through the freedesktop notifications service on the session
// bus. Each notice goes out on a thread of its own, one after the other, every call to the bus
// given a short time; with no session bus nothing goes out. notify() never waits. Used by the
// top of the run for what the family must see: a printout's fate, a picture that could not be
// saved.
class Notifier {
 public:
  Notifier();
  // Leaves a notice under way to the process's end.
  ~Notifier();
  Notifier(const Notifier&) = delete;
  Notifier& operator=(const Notifier&) = delete;

  // `summary` is the notice's title, `body` its text; both UTF-8.
  void notify(const std::string& summary, const std::string& body);
  // The run is ending: waits at most `limit` for the notices still to go out.
  void finish(std::chrono::milliseconds limit);

 private:
  struct Bus;
  std::shared_ptr<Bus> bus_;
  printing::JobQueue jobs_;
};

}  // namespace desktop
