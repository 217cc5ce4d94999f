#pragma once

#include "state/book.h"

namespace flow {

using state::Book;
using state::Key;
using state::State;

// After a step of a pass of the main loop: the pass goes on, or it ends there and the next
// one starts (Esc and a no to the finish question, a picture that cannot be read).
enum class Pass { goes_on, ends };

// The main program: runs until the finish question is answered yes or a failure ends it,
// which throws platform::Exit with the exit code.
void run(platform::Pc& pc);

// Detects the display and opens the graphics mode; ends the program with 1 if it fails.
void GRMODE(Book& b);
// The finish question: answer in WORKBYTE, screen cleared before and after.
void EXIT1(Book& b);
// A yes to the finish question: text mode back, exit code 0.
[[noreturn]] void finish_program(Book& b);
// The main loop: one pass per picture until the program ends.
void main_loop(Book& b);

}  // namespace flow
