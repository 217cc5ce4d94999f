// Hands a print command to the shell through std::system.
void f() { std::system("lpr"); }
