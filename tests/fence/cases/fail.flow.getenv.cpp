// Reads HOME straight from the environment of the running process.
const char* f() { return std::getenv("HOME"); }
