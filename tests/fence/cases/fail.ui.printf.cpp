// Writes to standard output through the printf of C stdio.
void f() { std::printf("x"); }
