#pragma once

#include "flow/book.h"

namespace flow {

// Detects the display and opens the graphics mode; ends the program with 1 if it fails.
void GRMODE(Book& b);
// Reports a picture file that could not be opened or written (texts for 2 and 101); ERR.
void ERROR(Book& b, int16_t code);
// The finish question: answer in WORKBYTE, screen cleared before and after.
void EXIT1(Book& b);
// A yes to the finish question: text mode back, exit code 0.
[[noreturn]] void program_end(Book& b);
// The main loop: one pass per picture until the program ends.
void main_loop(Book& b);

}  // namespace flow
