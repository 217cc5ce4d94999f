/*
 * Deletes a picture file from disk through the standard filesystem library.
 */
#include <filesystem>

void f() { std::filesystem::remove("fl1.col"); }
