#pragma once

#include <string>

// Symbolic links followed only where the user made them.
namespace disk {

// Follows the links at the end of `path` one after the other, each only when it is owned by
// the user running this process (or by root) and lies in a folder that no one else can write
// to, unless that folder is the user's own: a link another account planted in a shared folder
// is never followed. Returns 0 with `target` the path the links lead to (which need not
// exist); ELOOP when they go round; EPERM with `refused` naming the link not followed; or
// the error of reading a link.
int follow_own_links(const std::string& path, std::string& target, std::string& refused);

// Whether the link at `link` (not followed) may be followed by the rule above.
bool link_is_users_own(const std::string& link);

}  // namespace disk
