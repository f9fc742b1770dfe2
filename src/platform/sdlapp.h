#pragma once

namespace mirvo {

// The program on a real desktop: SDL window and events, the 20 ms frame tick,
// the platform's text, sound, settings and setup dialog. Returns the exit
// status: 0, 1 when the program could not start, 128 + the signal when
// a quit signal ended it.
int rundisk(int argc, char** argv);

} // namespace mirvo
