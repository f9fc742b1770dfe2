/*
 * Owns the frame buffers and the queue of changed regions of the composed frame. initbuffers
 * paints the skin into skinbuffer, copies it into backbuffer and loads the cursor.
 * restorebackground puts skin pixels back over a region of backbuffer, and flushdirtyrects copies
 * each queued region to the window and empties the queue.
 */
#include "mirvo2gfx/mirvo2gfx.h"

#include <cstring>
#include <utility>

#include "mirvo2share/mirvo2share.h"
#include "mirvodata/mirvodata.h"
#include "mirvo2gfx/painter.h"

Bitmap backbuffer;
Bitmap skinbuffer;
Bitmap cursorimage;
Bitmap cursorsave;
int32_t mousex = 0;
int32_t mousey = 0;
Rect dirtyrects[maxdirtyrects];
int32_t dirtycount = 0;
bool dirtyoverflow = false;

Bitmap newframebitmap() { return Bitmap(framewidth, frameheight); }

void initbuffers()
{
    backbuffer = newframebitmap();
    skinbuffer = newframebitmap();
    if (auto skin = gfxdata->find("skin1.jpg")) drawjpeg(*skin, skinbuffer);
    drawbitmap(backbuffer, 0, 0, skinbuffer);

    cursorimage = Bitmap();
    if (auto cursor = gfxdata->find("qrsor24.bmp"))
        if (auto picture = loadbmp(*cursor)) cursorimage = std::move(*picture);
    // Set even when no cursor picture was found, which leaves an empty image.
    cursorimage.transparent = true;
    cursorimage.transparentcolor = {255, 0, 255};
    // Matches the cursor's size so it can hold the frame pixels under the cursor.
    cursorsave = Bitmap(cursorimage.width, cursorimage.height);
}

void freebuffers()
{
    cursorimage = Bitmap();
    cursorsave = Bitmap();
    backbuffer = Bitmap();
    skinbuffer = Bitmap();
}

void restorebackground(Rect r)
{
    if (r.right < r.left) std::swap(r.left, r.right);
    if (r.bottom < r.top) std::swap(r.top, r.bottom);
    // Three bytes a pixel: a rectangle from x 10 to 19 copies 30 bytes a row.
    const size_t n = size_t(r.right - r.left + 1) * 3;
    for (int y = r.top; y <= r.bottom; ++y) std::memcpy(backbuffer.at(r.left, y), skinbuffer.at(r.left, y), n);
}

void adddirtyrect(Rect r)
{
    // Once the list is full, further rectangles are dropped and the next flush copies the whole
    // frame instead.
    if (dirtycount == maxdirtyrects) {
        dirtyoverflow = true;
        return;
    }
    dirtyrects[dirtycount++] = r;
}

void flushdirtyrects(WindowSurface& canvas)
{
    canvas.lock();
    if (dirtyoverflow) {
        // Some rectangles were lost: the whole frame is the only safe copy.
        canvas.copy(backbuffer, {0, 0, framewidth, frameheight}, 0, 0);
        dirtycount = 0;
        dirtyoverflow = false;
    }
    // Drained from the end, so the newest rectangle is copied first.
    while (dirtycount > 0) {
        const Rect r = dirtyrects[--dirtycount];
        canvas.copy(backbuffer, r, r.left, r.top);
    }
    canvas.unlock();
}
