#pragma once
#include <cstdint>

#include "base/bitmap.h"
#include "frames/picture.h"
#include "frames/surface.h"

namespace mirvo {

// Frames: what a painter paints into. A frame is a target bitmap, the skin
// behind it and, for the frame the window is refreshed from, the list of its
// rectangles that changed. Transition frames and private bitmaps have no list:
// nobody copies them to the window rectangle by rectangle.

constexpr int framewidth = 640;
constexpr int frameheight = 480;
constexpr int maxdirtyrects = 256;

// Rectangles of a frame to copy to the window, right and bottom exclusive.
struct DirtyList {
    Area dirtyrects[maxdirtyrects];
    int32_t dirtycount = 0;
    // Set when a rectangle did not fit: the next flush then copies the whole
    // frame, so no part of the window is left stale.
    bool dirtyoverflow = false;

    void adddirtyrect(Area r);
    // Copies every listed area of source to the canvas, last added first, and
    // empties the list.
    void flushdirtyrects(WindowSurface& canvas, const Bitmap& source);
};

struct Frame {
    Bitmap& target;
    const Bitmap& background;
    DirtyList* dirty = nullptr;

    void adddirtyrect(Area r)
    {
        if (dirty) dirty->adddirtyrect(r);
    }
    // Copies the background over r (inclusive corners, in any order), clipped
    // to both bitmaps.
    void restorebackground(Rect r);
};

Bitmap newframebitmap();

// The main window's frame: the composed picture the window shows, the skin
// picture behind the controls and the dirty list of the composed picture.
struct FrameBuffers {
    Bitmap backbuffer;
    Bitmap skinbuffer;
    DirtyList dirtylist;
    bool skinpending = false; // initcover left the skin out of skinbuffer

    // Both bitmaps new and black.
    FrameBuffers();
    // For a start on the cover: backbuffer new and black, skinbuffer empty
    // until initbuffers or drawskin makes it, so that the memory of a frame
    // the first frame does not show is not touched before it.
    struct SkinLater {};
    explicit FrameBuffers(SkinLater);
    Frame frame() { return {backbuffer, skinbuffer, &dirtylist}; }
    // The skin into skinbuffer (left black without the picture), drawn into
    // backbuffer too.
    void initbuffers(std::span<const uint8_t> skinpicture);
    // The first frame: the cover in backbuffer over the skin, as
    // initbuffers(skinpicture) followed by the cover drawn into backbuffer.
    // The skin is decoded now only where some of it shows (the cover is
    // missing, damaged or smaller than the frame); otherwise skinbuffer is
    // left as it is until drawskin.
    void initcover(std::span<const uint8_t> cover, std::span<const uint8_t> skinpicture);
    // The skin into a black skinbuffer, when initcover left it out.
    void drawskin(std::span<const uint8_t> skinpicture);
    void freebuffers();
    void flushdirtyrects(WindowSurface& canvas) { dirtylist.flushdirtyrects(canvas, backbuffer); }
};

} // namespace mirvo
