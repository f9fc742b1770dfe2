#pragma once
#include <cstdint>

#include "mirvo2gfx/bitmap.h"

// One-second screen changes between two whole frames: 0 cross-fade, 1 block
// dissolve. The main window owns the timing.

extern Bitmap fadefrom;
extern Bitmap fadeto;
extern uint8_t transitionkind;
extern float dissolvegrid[12][16];
// The dissolve's generator: seeded with 0 at start, never from the clock.
extern uint32_t dissolveseed;

void starttransition(uint8_t kind);
void drawtransition(float t); // composes into backbuffer
void endtransition();
