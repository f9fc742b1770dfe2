#include "frames/framebuffers.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "frames/painter.h"

namespace mirvo {

Bitmap newframebitmap() { return Bitmap(framewidth, frameheight); }

void DirtyList::adddirtyrect(Area r)
{
    if (dirtycount == maxdirtyrects) {
        dirtyoverflow = true;
        return;
    }
    dirtyrects[dirtycount++] = r;
}

void DirtyList::flushdirtyrects(WindowSurface& canvas, const Bitmap& source)
{
    canvas.lock();
    if (dirtyoverflow) {
        // Some rectangles were lost: the whole frame is the only safe copy.
        canvas.copy(source, source.bounds(), 0, 0);
        dirtycount = 0;
        dirtyoverflow = false;
    }
    // Every copy reads the same frame, so a rectangle listed again (the
    // lens's place, taken away and drawn again in one tick) is copied once.
    const int listed = dirtycount;
    while (dirtycount > 0) {
        const Area r = dirtyrects[--dirtycount];
        if (std::find(dirtyrects + dirtycount + 1, dirtyrects + listed, r) == dirtyrects + listed)
            canvas.copy(source, r, r.left, r.top);
    }
    canvas.unlock();
}

void Frame::restorebackground(Rect r)
{
    if (r.right < r.left) std::swap(r.left, r.right);
    if (r.bottom < r.top) std::swap(r.top, r.bottom);
    // A rectangle sized from a picture may reach past the frame.
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min({r.right, target.width - 1, background.width - 1});
    r.bottom = std::min({r.bottom, target.height - 1, background.height - 1});
    if (r.right < r.left || r.bottom < r.top || target.bytesperpixel != background.bytesperpixel) return;
    const size_t n = size_t(r.right - r.left + 1) * size_t(target.bytesperpixel);
    for (int y = r.top; y <= r.bottom; ++y) std::memcpy(target.at(r.left, y), background.at(r.left, y), n);
}

FrameBuffers::FrameBuffers() : backbuffer(newframebitmap()), skinbuffer(newframebitmap()) {}

FrameBuffers::FrameBuffers(SkinLater) : backbuffer(newframebitmap()) {}

namespace {

// A black frame bitmap in the memory the bitmap already has when it is one:
// start-up then touches the pages of two frames less.
void clearframe(Bitmap& b)
{
    if (b.width != framewidth || b.height != frameheight || b.bytesperpixel != 3 ||
        b.pixels.size() != size_t(b.pitch()) * size_t(b.height)) {
        b = newframebitmap();
        return;
    }
    std::fill(b.pixels.begin(), b.pixels.end(), uint8_t(0));
    b.transparent = false;
    b.transparentcolor = Color{};
}

} // namespace

void FrameBuffers::initbuffers(std::span<const uint8_t> skinpicture)
{
    clearframe(backbuffer);
    clearframe(skinbuffer);
    if (!skinpicture.empty()) drawjpeg(skinpicture, skinbuffer);
    drawbitmap(backbuffer, 0, 0, skinbuffer);
    dirtylist = DirtyList{};
    skinpending = false;
}

// A cover of the whole frame is decoded straight into backbuffer, whose
// memory the first frame touches anyway: start-up then makes no copy of it.
void FrameBuffers::initcover(std::span<const uint8_t> cover, std::span<const uint8_t> skinpicture)
{
    clearframe(backbuffer);
    if (!cover.empty() && coverwithjpeg(cover, backbuffer)) {
        dirtylist = DirtyList{};
        skinpending = true;
        return;
    }
    initbuffers(skinpicture);
    if (!cover.empty()) drawjpeg(cover, backbuffer);
}

void FrameBuffers::drawskin(std::span<const uint8_t> skinpicture)
{
    if (!skinpending) return;
    clearframe(skinbuffer);
    if (!skinpicture.empty()) drawjpeg(skinpicture, skinbuffer);
    skinpending = false;
}

void FrameBuffers::freebuffers()
{
    backbuffer = Bitmap();
    skinbuffer = Bitmap();
}

} // namespace mirvo
