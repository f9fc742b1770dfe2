/*
 * Holds the one installed audio device; audio asserts that one was set before it is used.
 */
#include "mirvo2music/audiodevice.h"

#include <cassert>

namespace {
AudioDevice* current = nullptr;
}

AudioDevice& audio()
{
    assert(current && "no audio device installed");
    return *current;
}

void setaudio(AudioDevice* device) { current = device; }
