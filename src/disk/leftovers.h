#pragma once

#include <string>

// The names a new file has while it is being written, and their removal after a crash.
namespace disk {

// "<target>.cb-<pid>-XXXXXX" with this process's id and six random letters or digits, so
// that a later save can tell a crashed save's leftover from one still being written.
std::string temporary_name(const std::string& target);

// Removes from `folder` every leftover of a new file whose process is gone, whatever file it
// was meant to become. Those of a process still running (or of another user's process,
// which cannot be told apart from a running one) stay, and so does anything else.
void remove_leftovers(const std::string& folder);

}  // namespace disk
