// Compiles: a program folder uses the state, the platform and the standard library.
#include <vector>

#include "state/book.h"

int f(state::Book& b) { return b.st.layout.M + static_cast<int>(std::vector<int>(2).size()); }
