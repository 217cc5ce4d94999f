/*
 * Shows the text for a failed file operation, if its code has one, and sets ERR regardless.
 */
#include "files/file_error.h"

namespace files {

void ERROR(state::Book& b, int16_t code) {
  b.gr.SETCOLOR(b.st.CL);
  if (code == platform::io::kFileNotFound) b.gr.OUTTEXTXY(10, 100, texts::kFileNotFound);
  if (code == platform::io::kDiskFull) b.gr.OUTTEXTXY(10, 10, texts::kNoRoom);
  b.st.ERR = true;
}

}  // namespace files
