#pragma once
#include <string>
#include <string_view>

#include "base/bitmap.h"
#include "base/types.h"

namespace mirvo {

// The text layer. Text arrives as Windows-1250 bytes. Positions are the
// top-left corner of the text cell; drawing is transparent (no background).
class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    // Width in pixels of the string as it will be drawn.
    virtual int textwidth(const Font& font, std::string_view text) = 0;
    // Height in pixels of the string's cell (the controls measure "|").
    virtual int textheight(const Font& font, std::string_view text) = 0;
    // Draws the string in font.color, clipped to clip (inclusive edges) and to
    // the bitmap; works on 24- and 32-bit bitmaps.
    virtual void drawtext(Bitmap& dst, const Font& font, int x, int y, std::string_view text, Rect clip) = 0;
};

} // namespace mirvo
