#pragma once
#include <cstdint>

#include "mirvo2gfx/bitmap.h"
#include "mirvo2gfx/picture.h"
#include "mirvo2gfx/surface.h"

// The frame buffers and the dirty-rectangle list. Unit-level
// state, created by initbuffers and released by freebuffers; user-interface
// thread only.

extern Bitmap backbuffer;  // the composed frame, 640 x 480, 24-bit
extern Bitmap skinbuffer;  // the skin picture behind the controls
extern Bitmap cursorimage; // the software cursor; fuchsia is transparent
extern Bitmap cursorsave;  // frame pixels under the cursor while it is drawn
extern int32_t mousex, mousey;

constexpr int framewidth = 640;
constexpr int frameheight = 480;
constexpr int maxdirtyrects = 256;

// Rectangles of backbuffer to copy to the window, right and bottom exclusive.
extern Rect dirtyrects[maxdirtyrects];
extern int32_t dirtycount;
// Set when a rectangle did not fit: the next flush then copies the whole frame,
// so no part of the window is left stale.
extern bool dirtyoverflow;

Bitmap newframebitmap();
void initbuffers();
void freebuffers();
void restorebackground(Rect r); // inclusive corners, in any order
void adddirtyrect(Rect r);
void flushdirtyrects(WindowSurface& canvas);
