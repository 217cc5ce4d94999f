#pragma once

#include <string>

// How RecordFile finds and tidies the place a save goes to; nothing else calls these.
namespace platform {

// The folder a path lies in: "." for a bare name.
std::string folder_of(const std::string& path);

// Where a save through `name` really lands: a symbolic link is followed to the file it
// names (which need not exist yet), so the new file replaces that one in its own folder.
// Empty when the links go round in a loop or cannot be read.
std::string resolve_save_target(const std::string& name);

// The name a save's temporary file takes beside `target`: "<target>.cb-<pid>-XXXXXX",
// with the saving process's id, so a later save can tell a crashed save's leftover from one
// still being written.
std::string temporary_name_pattern(const std::string& target);

// Removes the temporaries that saves of `target` left behind when their process died.
// Those of a process still running are left alone.
void remove_leftover_temporaries(const std::string& target);

}  // namespace platform
