#include "controls/button.h"

#include <algorithm>
#include <cstring>

#include "frames/rounding.h"

namespace mirvo {

Button::Button(std::string name, Point position, const std::string& downname, const std::string& upname,
                     Archives& archives)
    : AlphaControl(std::move(name), {position.x, position.y, position.x, position.y}), archives(archives)
{
    setimages(downname, upname);
}

void Button::setimages(const std::string& downname, const std::string& upname)
{
    setpictures(findjpeg(archives, downname), findjpeg(archives, upname));
}

void Button::setpictures(std::optional<Bitmap> down, std::optional<Bitmap> up)
{
    downimage = std::move(down);
    upimage = std::move(up);
    const Bitmap* sizer = upimage ? &*upimage : downimage ? &*downimage : nullptr;
    const int w = sizer ? sizer->width : 0;
    const int h = sizer ? sizer->height : 0;
    rect.right = rect.left + w - 1;
    rect.bottom = rect.top + h - 1;
}

bool Button::mousedown(int32_t x, int32_t y, MouseButton button)
{
    // Without any picture the rectangle is empty; ptinrect would read its
    // reversed corners as a 2 x 2 area.
    if (rect.right < rect.left || rect.bottom < rect.top) return false;
    const bool hit = AlphaControl::mousedown(x, y, button);
    if (hit) redraw = true; // the pressed picture must appear
    return hit;
}

void Button::mouseup(int32_t x, int32_t y, MouseButton button)
{
    if (pressed) redraw = true; // back to the up picture
    AlphaControl::mouseup(x, y, button);
}

void Button::paint(Frame& frame)
{
    AlphaControl::paint(frame);
    const std::optional<Bitmap>& picture = pressed ? downimage : upimage;
    if (!picture) return;

    // The part of the rectangle that the picture, the target and, when
    // blending, the skin all cover.
    Bitmap& bitmap = frame.target;
    const Bitmap& skinbuffer = frame.background;
    const bool opaque = alpha == alphafull;
    int right = std::min({rect.right, rect.left + picture->width - 1, bitmap.width - 1});
    int bottom = std::min({rect.bottom, rect.top + picture->height - 1, bitmap.height - 1});
    if (!opaque) {
        right = std::min(right, skinbuffer.width - 1);
        bottom = std::min(bottom, skinbuffer.height - 1);
    }
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    if (right < left || bottom < top) return;

    const size_t n = size_t(right - left + 1) * 3;
    for (int y = top; y <= bottom; ++y) {
        uint8_t* d = bitmap.at(left, y);
        const uint8_t* s = picture->at(left - rect.left, y - rect.top);
        if (opaque) {
            std::memcpy(d, s, n);
            continue;
        }
        // From the skin, not from the target: the same level always gives the
        // same pixels, and nothing drawn earlier shows through.
        const uint8_t* b = skinbuffer.at(left, y);
        for (size_t i = 0; i < n; ++i) d[i] = blendbyte(b[i], s[i], alpha);
    }
}

} // namespace mirvo
