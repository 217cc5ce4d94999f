#pragma once

#include <string>

namespace spool {

// Why a printout did not reach the paper's queue.
enum class Loss {
  none,              // the spooler accepted it
  no_spooler,        // nothing answers where the spooler should be
  no_queue,          // the spooler has no such queue, or no default one
  refused,           // the queue did not take the job
  not_in_time,       // not accepted within the time a job has, or before the end of the run
  too_many_waiting,  // the child pressed F9 faster than the spooler takes printouts
  not_made,          // the page could not be made
};

// What became of one printout, or of several given up together at the end.
struct Outcome {
  Loss loss = Loss::none;
  std::string queue;    // the queue's name; empty for the default one before it was known
  std::string message;  // for a lost one, the line for standard error
};

// A failure of one step of a printout: none, or its loss and the words for standard error.
struct Problem {
  Loss loss = Loss::none;
  std::string text;
  explicit operator bool() const { return loss != Loss::none; }
};

}  // namespace spool
