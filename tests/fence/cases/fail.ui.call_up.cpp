// The menus end the program through the top of the layers, declared by hand so that no
// include gives it away.
// library: cb_ui
// check: link
// expect: calls flow::EXIT1(state::Book&): it is the tree's
#include "state/book.h"

namespace flow {
void EXIT1(state::Book& b);
}  // namespace flow

namespace ui {
void leave(state::Book& b) {
  flow::EXIT1(b);
}
}  // namespace ui
