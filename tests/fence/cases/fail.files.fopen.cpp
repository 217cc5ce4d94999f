/*
 * Opens a picture file for binary reading through C stdio.
 */
#include <cstdio>

void f() { std::fopen("fl1.col", "rb"); }
