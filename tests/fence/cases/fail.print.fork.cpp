/*
 * Starts a second process with the system's own fork call.
 */
#include <unistd.h>

void f() { fork(); }
