#pragma once
#include <string>
#include <string_view>

#include "mirvo2gfx/bitmap.h"

// A font as the controls hold it: a value they copy and recolour freely.
// Sizes are in points at 96 dpi, as on the original desktop (8 pt is 11 px,
// 10 pt is 13 px). The main window's font is "Arial" bold at 10 pt.
struct Font {
    std::string name = "Arial";
    int size = 10;
    bool bold = false;
    bool italic = false;
    Color color;

    int pixelheight() const { return (size * 96 + 36) / 72; }
};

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

// The text layer in use; installed once by the program entry, the scenario
// runner or a test.
TextRenderer& textrenderer();
void settextrenderer(TextRenderer* renderer);
