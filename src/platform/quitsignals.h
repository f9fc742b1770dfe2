#pragma once

namespace mirvo {

// SIGINT, SIGTERM and SIGHUP (the terminal closed) end the program the way a user expects of a desktop
// program started from a terminal: the loops that wait for input look at the
// note these handlers leave, and the program leaves as at a normal exit (music
// stopped, settings stored, desktop restored) with status 128 + the signal.
// A second signal of the same kind kills at once, should that exit hang.

// Installs the handlers and forgets any signal noted before.
void catchquitsignals();
// The signal that asked the program to end, 0 while none did.
int quitsignal();

} // namespace mirvo
