/*
 * Writes to standard output through the C++ stream library.
 */
#include <iostream>

void f() { std::cout << 1; }
