// The picture files opened with the system's own call instead of the platform's record file.
// library: cb_files
// check: link
// expect: calls open: it is a call of the machine, which a pure library may not make
#include <fcntl.h>

namespace files {
int open_picture() {
  return ::open("fl1.col", O_RDONLY);
}
}  // namespace files
