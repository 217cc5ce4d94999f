void f() { std::exit(1); }
