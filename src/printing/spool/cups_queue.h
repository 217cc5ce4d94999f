#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "spool/outcome.h"

typedef struct _http_s http_t;
typedef struct cups_dest_s cups_dest_t;
typedef struct _cups_dinfo_s cups_dinfo_t;

namespace spool {

// One print queue of the machine's spooler (CUPS), reached through libcups and never through
// a shell. The connection, the queue and what it says of itself are made at the first job and
// kept for the run; a failed job makes them again at the next one. Every call gives up at the
// job's deadline or when `cancel` turns non-zero; none waits longer. Used by the spooler
// printer's worker only, one job at a time.
class CupsQueue {
 public:
  // `name` empty: the spooler's default queue.
  CupsQueue(std::string name, int& cancel);
  ~CupsQueue();
  CupsQueue(const CupsQueue&) = delete;
  CupsQueue& operator=(const CupsQueue&) = delete;

  // A job begins: reaches the spooler and the queue unless they are reached already. None, or
  // why not.
  Problem open(std::chrono::steady_clock::time_point deadline);
  // The queue's default paper in points, A4 when it names none.
  void default_media(double& width, double& height) const;
  // One job of one PDF document, accepted by the spooler: none, or why not. A failure lets
  // the connection and the queue go.
  Problem print_pdf(const std::string& title, std::span<const uint8_t> pdf);

  // How the queue is called in messages.
  std::string shown() const;
  // The queue's name, the default's once the spooler named it.
  const std::string& queue() const { return found_.empty() ? name_ : found_; }
  // Made at each open() when they were not there: for the tests' and the bench's counts.
  int connections() const { return connections_; }

 private:
  static int keep_waiting(http_t* http, void* queue);
  std::string find_queue();
  void let_go();
  // The loss a failed call means: past the deadline it is time that ran out.
  Problem failed(Loss loss, std::string text);

  const std::string name_;
  std::string found_;  // the queue's name, the default's once it is known
  std::chrono::steady_clock::time_point deadline_;
  int& cancel_;
  http_t* http_ = nullptr;
  cups_dest_t* dest_ = nullptr;
  cups_dinfo_t* info_ = nullptr;
  double width_ = 0, height_ = 0;
  std::string media_;  // the paper the page is laid out for, by its PWG name
  int connections_ = 0;
};

}  // namespace spool
