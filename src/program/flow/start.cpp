#include "flow/main_loop.h"

namespace flow {
namespace {

// However the run ends, no call-back into this run's state may stay with the driver.
class MouseReset {
 public:
  explicit MouseReset(platform::MouseDriver& mouse) : mouse_(mouse) {}
  ~MouseReset() { mouse_.reset(); }
  MouseReset(const MouseReset&) = delete;
  MouseReset& operator=(const MouseReset&) = delete;

 private:
  platform::MouseDriver& mouse_;
};

void start(Book& b) {
  b.gr.CLOSEGRAPH();
  GRMODE(b);
  b.st.EOJ = false;
  b.st.SELPATTERN = 1;
  b.st.NEWPIC = ' ';
  b.st.MOUSE = ' ';
  b.st.SPEED_SW = 0;
  main_loop(b);
}

}  // namespace

void run(platform::Pc& pc) {
  MouseReset release(pc.mouse);
  Book b(pc);
  start(b);
}

}  // namespace flow
