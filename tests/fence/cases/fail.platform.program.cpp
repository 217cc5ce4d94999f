// The emulated PC knows nothing of the program that runs on it.
// library: cb_platform
// check: compile
// expect: state/book.h: No such file or directory
#include "state/book.h"
