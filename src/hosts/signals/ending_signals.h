#pragma once

namespace host {

// SIGTERM and SIGHUP, what a shutdown, a logout or a closed terminal sends: their handlers
// only note that one came, and the host turns that into the same ending as the window's close
// button at its next poll, so a picture being coloured is saved by the program itself and
// never from inside a handler. Installed once by the top of the run, before any host waits;
// the handlers stay for the rest of the process.
namespace ending_signals {

void install();
// True once SIGTERM or SIGHUP has come. One atomic load: cheap enough for every poll.
bool requested();
// Readable from the moment one has come, and from then on: a host that sleeps in poll(2)
// waits on it beside its own descriptors. -1 before install().
int descriptor();

}  // namespace ending_signals
}  // namespace host
