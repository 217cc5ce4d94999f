#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

typedef struct _http_s http_t;
typedef struct cups_dest_s cups_dest_t;
typedef struct _cups_dinfo_s cups_dinfo_t;

namespace spool {

// One print queue of the machine's spooler (CUPS), reached through libcups and never through
// a shell. Every call gives up at the deadline or when `cancel` turns non-zero; none waits
// longer. Used by the spooler printer's worker only.
class CupsQueue {
 public:
  // `name` empty: the spooler's default queue.
  CupsQueue(std::string name, std::chrono::steady_clock::time_point deadline, int& cancel);
  ~CupsQueue();
  CupsQueue(const CupsQueue&) = delete;
  CupsQueue& operator=(const CupsQueue&) = delete;

  // Reaches the spooler and the queue: empty, or why not.
  std::string open();
  // The queue's default paper in points, A4 when it names none.
  void default_media(double& width, double& height);
  // One job of one PDF document, accepted by the spooler: empty, or why not.
  std::string print_pdf(const std::string& title, std::span<const uint8_t> pdf);

  // How the queue is called in messages.
  std::string shown() const;

 private:
  static int keep_waiting(http_t* http, void* queue);

  std::string name_;
  std::chrono::steady_clock::time_point deadline_;
  int& cancel_;
  http_t* http_ = nullptr;
  cups_dest_t* dest_ = nullptr;
  cups_dinfo_t* info_ = nullptr;
  std::string media_;  // the paper the page is laid out for, by its PWG name
};

}  // namespace spool
