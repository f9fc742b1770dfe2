#pragma once
#include <memory>

#include "platform/audio_output.h"

namespace mirvo {

// How much sound the server holds ahead of what is heard, and how much it
// asks for at a time. The request size sets how often the audio thread wakes
// (the whole of its cost: the mixing itself is cheap); the depth bounds how
// late a press is heard. Chosen by measurement (README, "Sound").
struct ServerBuffer {
    int depthms = 80;
    int requestms = 40;
};

// The output straight on the desktop's sound server through libpulse's
// asynchronous API (PulseAudio, or PipeWire's PulseAudio service): the mixer
// renders in libpulse's own thread, right into the server's shared memory,
// as much as the server asks for, in whole chunks (WholeChunks). open() fails at once when no server
// answers (it is never started for us); a server that goes away or
// restarts is a lost output.
std::unique_ptr<OutputPort> makepulseport(ServerBuffer buffer = {});

} // namespace mirvo
