// A menu writes to the terminal behind the platform's back, with a declaration of its own.
// library: cb_ui
// check: link
// expect: calls write: it is a call of the machine, which a pure library may not make
extern "C" long write(int fd, const void* bytes, unsigned long count);

namespace ui {
void shout() {
  write(2, "!", 1);
}
}  // namespace ui
