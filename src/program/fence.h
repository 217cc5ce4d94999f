// Forced into every file of the program folders (-include). The program reaches files, the
// clock, the environment, processes and the console only through the platform devices and
// ends only by platform::Exit, so these names are poisoned there: using one, or including a
// header that declares one, fails to compile. The standard headers that declare them come
// first, so their own declarations are left alone. The platform and the hosts are outside.
#pragma once

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>  // libc++ (the page's) calls std::remove inside these three
#include <iosfwd>
#include <string>
#include <vector>

// Files and the console.
#pragma GCC poison fopen freopen fclose fflush fread fwrite fgets fputs fputc fgetc getc putc
#pragma GCC poison getchar putchar puts printf fprintf vprintf vfprintf scanf fscanf perror
#pragma GCC poison tmpfile tmpnam remove rename
#pragma GCC poison cin cout cerr clog ifstream ofstream fstream filebuf filesystem
// Processes, the environment and signals.
#pragma GCC poison exit _Exit quick_exit abort atexit at_quick_exit system getenv setenv
#pragma GCC poison putenv unsetenv signal raise popen pclose fork execl execlp execv execvp
// The clock.
#pragma GCC poison time clock difftime mktime localtime gmtime strftime
#pragma GCC poison system_clock steady_clock high_resolution_clock
