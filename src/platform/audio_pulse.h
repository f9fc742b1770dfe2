#pragma once
#include <memory>

#include "platform/audio_output.h"

namespace mirvo {

// How much sound the server holds ahead of what is heard, and how much it
// asks for at a time. The request size sets how often the audio thread wakes
// (the whole of its cost: the mixing itself is cheap); the depth bounds how
// late a press is heard. With the latency adjusted to the sink the server
// holds at least two requests, so the request bounds the depth too: a press
// is mixed between one and two requests after it. Chosen by measurement
// (README, "Sound through the sound server").
struct ServerBuffer {
    int depthms = 60;
    int requestms = 30;
};

// The output straight on the desktop's sound server through libpulse's
// asynchronous API (PulseAudio, or PipeWire's PulseAudio service): the mixer
// renders in libpulse's own thread, right into the server's shared memory,
// exactly as much as the server asks for. open() fails at once when no server
// answers (it is never started for us); a server that goes away or
// restarts is a lost output.
std::unique_ptr<OutputPort> makepulseport(ServerBuffer buffer = {});

} // namespace mirvo
