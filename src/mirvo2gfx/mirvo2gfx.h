#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "mirvo2gfx/bitmap.h"
#include "mirvo2gfx/surface.h"

// The frame buffers, the dirty-rectangle list and picture decoding. Unit-level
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

// JPEG pictures, decoded at full size into 24-bit blue-green-red rows. A
// corrupt or truncated picture is a failure, never a crash: drawjpeg then
// draws nothing and returns false, loadjpegbitmap returns nothing.
bool drawjpeg(std::span<const uint8_t> stream, Bitmap& bitmap);
std::optional<Bitmap> loadjpegbitmap(std::span<const uint8_t> stream);

// Windows BMP pictures: uncompressed 1, 4, 8, 24 and 32 bits a pixel and RLE8,
// bottom-up or top-down, into a 24-bit bitmap. Nothing for a malformed file.
// With indices set, the palette index of each pixel of a paletted picture is
// stored there too (row-major, width x height); for other depths it is left
// empty.
std::optional<Bitmap> loadbmp(std::span<const uint8_t> stream, std::vector<uint8_t>* indices = nullptr);
