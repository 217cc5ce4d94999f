// Takes the time of day from the C library's clock call.
long f() { return static_cast<long>(std::time(nullptr)); }
