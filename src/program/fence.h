// Forced into every file of the pure libraries (-include). The program reaches files, the
// clock, the environment, processes and the console only through the platform devices and
// ends only by platform::Exit, so a call of the machine's own functions by name fails to
// compile there, naming the call. Only calls are caught: the words stay free as names
// (a method called `write`, `std::remove`), and every standard header may be included.
// What slips past this header, however it is spelt, the build's check of each archive
// finds (src/layers.txt).
//
// A file that must make one of these calls says so in its folder's CMakeLists.txt, e.g.
// set_source_files_properties(x.cpp PROPERTIES COMPILE_DEFINITIONS CB_FENCE_ALLOWS_getenv).
#pragma once

// The headers that declare them come first, so their own declarations stay as they are;
// so does <fstream>, whose inline code calls fopen in the page's C++ library.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <version>
#ifdef _LIBCPP_VERSION
#include <fstream>
#endif

#define CB_FENCE_FORBIDS(call) program_code_may_not_call_##call##_the_platform_does_that

// Files and the console.
#ifndef CB_FENCE_ALLOWS_fopen
#define fopen(...) CB_FENCE_FORBIDS(fopen)
#endif
#ifndef CB_FENCE_ALLOWS_freopen
#define freopen(...) CB_FENCE_FORBIDS(freopen)
#endif
#ifndef CB_FENCE_ALLOWS_printf
#define printf(...) CB_FENCE_FORBIDS(printf)
#endif
#ifndef CB_FENCE_ALLOWS_fprintf
#define fprintf(...) CB_FENCE_FORBIDS(fprintf)
#endif
#ifndef CB_FENCE_ALLOWS_dprintf
#define dprintf(...) CB_FENCE_FORBIDS(dprintf)
#endif
#ifndef CB_FENCE_ALLOWS_puts
#define puts(...) CB_FENCE_FORBIDS(puts)
#endif
#ifndef CB_FENCE_ALLOWS_perror
#define perror(...) CB_FENCE_FORBIDS(perror)
#endif
#ifndef CB_FENCE_ALLOWS_tmpfile
#define tmpfile(...) CB_FENCE_FORBIDS(tmpfile)
#endif
// Processes, the environment and signals.
#ifndef CB_FENCE_ALLOWS_exit
#define exit(...) CB_FENCE_FORBIDS(exit)
#endif
#ifndef CB_FENCE_ALLOWS__Exit
#define _Exit(...) CB_FENCE_FORBIDS(_Exit)
#endif
#ifndef CB_FENCE_ALLOWS_quick_exit
#define quick_exit(...) CB_FENCE_FORBIDS(quick_exit)
#endif
#ifndef CB_FENCE_ALLOWS_atexit
#define atexit(...) CB_FENCE_FORBIDS(atexit)
#endif
#ifndef CB_FENCE_ALLOWS_system
#define system(...) CB_FENCE_FORBIDS(system)
#endif
#ifndef CB_FENCE_ALLOWS_getenv
#define getenv(...) CB_FENCE_FORBIDS(getenv)
#endif
#ifndef CB_FENCE_ALLOWS_secure_getenv
#define secure_getenv(...) CB_FENCE_FORBIDS(secure_getenv)
#endif
#ifndef CB_FENCE_ALLOWS_setenv
#define setenv(...) CB_FENCE_FORBIDS(setenv)
#endif
#ifndef CB_FENCE_ALLOWS_putenv
#define putenv(...) CB_FENCE_FORBIDS(putenv)
#endif
#ifndef CB_FENCE_ALLOWS_signal
#define signal(...) CB_FENCE_FORBIDS(signal)
#endif
#ifndef CB_FENCE_ALLOWS_popen
#define popen(...) CB_FENCE_FORBIDS(popen)
#endif
// The clock.
#ifndef CB_FENCE_ALLOWS_time
#define time(...) CB_FENCE_FORBIDS(time)
#endif
#ifndef CB_FENCE_ALLOWS_clock
#define clock(...) CB_FENCE_FORBIDS(clock)
#endif
#ifndef CB_FENCE_ALLOWS_localtime
#define localtime(...) CB_FENCE_FORBIDS(localtime)
#endif
