// A path from the file's own folder to a folder the table does not give.
// library: cb_mouse
// check: compile
// expect: ../flow/main_loop.h: No such file or directory
#include "../flow/main_loop.h"
