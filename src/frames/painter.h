#pragma once
#include "base/bitmap.h"

namespace mirvo {

// Drawing between bitmaps of 3 or 4 bytes a pixel; everything is clipped to
// the target. Areas exclude their right and bottom edges, as in a block copy
// between surfaces.

// Draws all of src onto dst with its top-left corner at (x, y), leaving out
// src's transparent colour when src is marked transparent.
void drawbitmap(Bitmap& dst, int x, int y, const Bitmap& src);

// Copies the area r of src to the same place in dst.
void copyrect(Bitmap& dst, const Bitmap& src, Area r);

// Fills the area r (right and bottom exclusive) with a solid colour; the fourth
// byte of a 32-bit pixel becomes 0.
void fillrect(Bitmap& dst, Area r, Color c);

} // namespace mirvo
