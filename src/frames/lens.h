#pragma once
#include <cstdint>
#include <span>

#include "frames/framebuffers.h"

namespace mirvo {

// The program's own pointer: the cursor picture, or with "Lupa" a 100 x 100
// magnifier lens that fades in and out. Drawn into the frame just for the copy
// to the window and erased right after it.
struct DrawnPointer {
    static constexpr int lenssize = 100;

    // Last pointer position in window client coordinates; may lie outside the
    // frame.
    int32_t mousex = 0, mousey = 0;
    Bitmap cursorimage; // fuchsia is transparent
    Bitmap cursorsave;  // frame pixels under the cursor while it is drawn
    bool magnifier = false;     // the "Lupa" setting: the lens fades in, else out
    int32_t lenslevel = 0; // 0 invisible .. 255 fully drawn
    uint32_t lenstick = 0; // last tick count that advanced the lens
    bool lensdrawn = false;
    // Frame pixels under the lens square; the square's pixel (i, j) at row j,
    // column i. Only the part inside the frame is written.
    uint8_t lenssave[lenssize][lenssize * 3];

    // The cursor picture from a BMP; an unreadable one leaves it empty.
    void loadcursor(std::span<const uint8_t> picture);
    void drawlens(Frame& frame, bool invert, uint32_t now);
    void eraselens(Frame& frame);
    void drawcursor(Frame& frame);
    void erasecursor(Frame& frame);
    // The lens is wanted or still fading out: the cursor gives way to it.
    bool lenson() const { return magnifier || lenslevel > 0; }
};

} // namespace mirvo
