#pragma once
#include <cstdint>

#include "base/bitmap.h"

namespace mirvo {

// The kinds of screen change: a cross-fade, or a block dissolve for a change
// of skin.
enum class TransitionKind : uint8_t { fade = 0, dissolve = 1 };

// One-second screen changes between two whole frames. The main window owns
// the timing.
struct Transition {
    Bitmap fadefrom;
    Bitmap fadeto;
    TransitionKind transitionkind = TransitionKind::fade;
    float dissolvegrid[12][16] = {};
    // The dissolve's generator: seeded with 0 at start, never from the clock.
    uint32_t dissolveseed = 0;

    // Both frames new and black.
    void starttransition(TransitionKind kind);
    // Composes the frame for progress t into backbuffer.
    void drawtransition(float t, Bitmap& backbuffer);
    void endtransition();
};

} // namespace mirvo
