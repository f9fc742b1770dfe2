#pragma once
#include <cstdint>

#include "base/bitmap.h"

namespace mirvo {

// One-second screen changes between two whole frames: 0 cross-fade, 1 block
// dissolve. The main window owns the timing.
struct Transition {
    Bitmap fadefrom;
    Bitmap fadeto;
    uint8_t transitionkind = 0;
    float dissolvegrid[12][16] = {};
    // The dissolve's generator: seeded with 0 at start, never from the clock.
    uint32_t dissolveseed = 0;

    // Both frames new and black.
    void starttransition(uint8_t kind);
    // Composes the frame for progress t into backbuffer.
    void drawtransition(float t, Bitmap& backbuffer);
    void endtransition();
};

} // namespace mirvo
