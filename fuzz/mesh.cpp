// Loads arbitrary text as the end-cover mesh and draws closing frames from it:
// nothing may be drawn outside the bitmaps, and the cover holds only black and
// the shapes' grey (white for shapes past the third), with no blended pixels.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "mirvo2gfx/closing.h"
#include "vector/vectorelement.h"

namespace {

struct NoText : TextRenderer {
    int textwidth(const Font&, std::string_view text) override { return int(text.size()); }
    int textheight(const Font&, std::string_view) override { return 11; }
    void drawtext(Bitmap&, const Font&, int, int, std::string_view, Rect) override {}
};

void checkcover(const Bitmap& b, uint8_t level)
{
    for (size_t i = 0; i < b.pixels.size(); i += 4) {
        const uint8_t* p = &b.pixels[i];
        if (p[0] != p[1] || p[1] != p[2] || p[3] != 0) std::abort();
        if (p[0] != 0 && p[0] != level && p[0] != 255) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NoText text;
    tclosing closing;
    closing.startclosing({data, size}, text);
    // Two frames at turns the input picks, then the edges drawn as lines.
    const float t = size ? float(data[size - 1]) * 7.3f : 0;
    closing.drawclosing(200, 0, text);
    checkcover(closing.endcoverbitmap, 200);
    closing.drawclosing(200, t, text);
    checkcover(closing.endcoverbitmap, 200);
    for (int32_t i = 0; i < closing.endcover->count(); ++i)
        if (auto* shape = dynamic_cast<tvectorelement*>(closing.endcover->get(i))) shape->filled = false;
    closing.endcover->paint(closing.endcoverbitmap);
    closing.endclosing();
    return 0;
}
