// Up and out of an allowed folder to one the table does not give.
// library: cb_colouring
// check: compile
// expect: colouring/../flow/main_loop.h: No such file or directory
#include "colouring/../flow/main_loop.h"
