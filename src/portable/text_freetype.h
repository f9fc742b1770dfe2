#pragma once
#include <memory>

#include "frames/font.h"
#include "portable/facelookup.h"

namespace mirvo {

// The text layer on FreeType, with faces found through a face lookup. "Arial"
// resolves to a metric-compatible face (Liberation Sans) with its real bold,
// italic and bold italic; other families fall back to those faces when the
// system has nothing fitting. Glyphs are hinted and anti-aliased, their edges
// blended over what the bitmap holds, and cached per face and size: once a
// line's glyphs are known, measuring and drawing it allocates nothing.
class FreeTypeTextRenderer : public TextRenderer {
public:
    // Throws std::runtime_error naming the face it looked for when "Arial" in
    // any of its four styles is missing.
    explicit FreeTypeTextRenderer(std::unique_ptr<FaceLookup> faces);
    ~FreeTypeTextRenderer() override;

    int textwidth(const Font& font, std::string_view text) override;
    int textheight(const Font& font, std::string_view text) override;
    void drawtext(Bitmap& dst, const Font& font, int x, int y, std::string_view text, Rect clip) override;

    // True when the face used for the font has a glyph of its own for the
    // Windows-1250 byte (not the missing-glyph box).
    bool hasglyph(const Font& font, unsigned char c);

    struct State;

private:
    std::unique_ptr<State> state;
};

} // namespace mirvo
