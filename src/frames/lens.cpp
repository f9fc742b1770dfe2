#include "frames/lens.h"

#include <algorithm>
#include <cstring>

#include "frames/painter.h"
#include "frames/rounding.h"

namespace mirvo {

namespace {

constexpr int lenssize = DrawnPointer::lenssize;
constexpr int lenshalf = lenssize / 2;
using LensSave = uint8_t[lenssize][lenssize * 3];

// The lens square around the (limited) mouse, clipped to the frame; off are
// the columns and rows cut off at the left and top.
struct LensSquare {
    int cx, cy;
    int left, top, right, bottom; // inclusive
    int offx, offy;
    Rect square() const { return {left, top, right, bottom}; }
};

LensSquare lenssquare(int32_t mousex, int32_t mousey)
{
    LensSquare q;
    q.cx = std::clamp(mousex, 0, framewidth - 1);
    q.cy = std::clamp(mousey, 0, frameheight - 1);
    q.left = std::max(q.cx - lenshalf, 0);
    q.top = std::max(q.cy - lenshalf, 0);
    q.right = std::min(q.cx + lenshalf - 1, framewidth - 1);
    q.bottom = std::min(q.cy + lenshalf - 1, frameheight - 1);
    q.offx = q.left - (q.cx - lenshalf);
    q.offy = q.top - (q.cy - lenshalf);
    return q;
}

void savesquare(const LensSquare& q, const Bitmap& frame, LensSave& lenssave)
{
    const size_t n = size_t(q.right - q.left + 1) * 3;
    for (int y = q.top; y <= q.bottom; ++y)
        std::memcpy(&lenssave[q.offy + y - q.top][q.offx * 3], frame.at(q.left, y), n);
}

// Twice enlarged about the square's middle, from the saved pixels only.
void magnify(const LensSquare& q, Bitmap& frame, const LensSave& lenssave, int32_t lenslevel)
{
    int sourcex[lenssize]; // byte offset in a saved row, by destination column
    const int width = q.right - q.left + 1;
    for (int n = 0; n < width; ++n) sourcex[n] = (q.offx + lenshalf / 2 + n / 2) * 3;
    for (int y = q.top; y <= q.bottom; ++y) {
        const uint8_t* s = lenssave[q.offy + lenshalf / 2 + (y - q.top) / 2];
        uint8_t* d = frame.at(q.left, y);
        if (lenslevel == 255) {
            for (int n = 0; n < width; ++n, d += 3) std::memcpy(d, s + sourcex[n], 3);
        } else {
            // Fades over the unmagnified frame.
            for (int n = 0; n < width; ++n, d += 3) {
                const uint8_t* p = s + sourcex[n];
                d[0] = blendbyte(d[0], p[0], lenslevel);
                d[1] = blendbyte(d[1], p[1], lenslevel);
                d[2] = blendbyte(d[2], p[2], lenslevel);
            }
        }
    }
}

// The cross lines are 2 pixels wide: the mouse row (or column) and the one
// before it; the lines run from the mouse minus the reach to plus the reach.
void crossline(Bitmap& frame, int x0, int y0, int x1, int y1, uint8_t grey)
{
    const Rect r{std::max(x0, 0), std::max(y0, 0), std::min(x1, framewidth - 1), std::min(y1, frameheight - 1)};
    for (int y = r.top; y <= r.bottom; ++y) {
        uint8_t* d = frame.at(r.left, y);
        for (int x = r.left; x <= r.right; ++x, d += 3) d[0] = d[1] = d[2] = grey;
    }
}

void drawcross(Bitmap& frame, const LensSquare& q, uint8_t grey)
{
    crossline(frame, q.cx - 8, q.cy - 1, q.cx + 8, q.cy, grey);
    crossline(frame, q.cx - 1, q.cy - 14, q.cx, q.cy + 14, grey);
}

} // namespace

void DrawnPointer::loadcursor(std::span<const uint8_t> picture)
{
    cursorimage = Bitmap();
    if (auto bmp = loadbmp(picture)) cursorimage = std::move(*bmp);
    cursorimage.transparent = true;
    cursorimage.transparentcolor = {255, 0, 255};
    cursorsave = Bitmap(cursorimage.width, cursorimage.height);
}

void DrawnPointer::drawlens(Frame& frame, bool invert, uint32_t now)
{
    const uint32_t elapsed = now - lenstick;
    if (elapsed < 10) return;
    // 250 levels a second; any step past 255 only saturates.
    const int32_t step = int32_t(std::min<uint32_t>(elapsed / 4, 255));
    lenslevel = magnifier ? std::min(255, lenslevel + step) : std::max(0, lenslevel - step);
    lenstick = now;
    if (lenslevel == 0) return;

    const LensSquare q = lenssquare(mousex, mousey);
    savesquare(q, frame.target, lenssave);
    magnify(q, frame.target, lenssave, lenslevel);
    drawcross(frame.target, q, uint8_t(invert ? 255 - lenslevel : lenslevel));
    frame.adddirtyrect(exclusive(q.square()));
    lensdrawn = true;
}

void DrawnPointer::eraselens(Frame& frame)
{
    if (!lensdrawn) return;
    // The mouse does not move between drawlens and eraselens of one tick.
    const LensSquare q = lenssquare(mousex, mousey);
    const size_t n = size_t(q.right - q.left + 1) * 3;
    for (int y = q.top; y <= q.bottom; ++y)
        std::memcpy(frame.target.at(q.left, y), &lenssave[q.offy + y - q.top][q.offx * 3], n);
    lensdrawn = false;
    frame.adddirtyrect(exclusive(q.square()));
}

void DrawnPointer::drawcursor(Frame& frame)
{
    if (lenson()) return;
    // Save what the picture will cover (clipped to the frame), then draw it.
    Bitmap& target = frame.target;
    const Area r{mousex, mousey, mousex + cursorsave.width, mousey + cursorsave.height};
    const int left = std::max(r.left, 0), right = std::min(r.right, target.width);
    if (left < right) {
        const size_t n = size_t(right - left) * 3;
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, target.height); ++y)
            std::memcpy(cursorsave.at(left - r.left, y - r.top), target.at(left, y), n);
    }
    drawbitmap(target, mousex, mousey, cursorimage);
    frame.adddirtyrect(r);
}

void DrawnPointer::erasecursor(Frame& frame)
{
    if (lenson()) return;
    drawbitmap(frame.target, mousex, mousey, cursorsave);
    frame.adddirtyrect({mousex, mousey, mousex + cursorsave.width, mousey + cursorsave.height});
}

} // namespace mirvo
