#include "controls/roundlistview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frames/rounding.h"

namespace mirvo {

RoundListView::RoundListView(std::string name, Rect rect, const Font& font, const std::string& docname,
                                   TextRenderer& text, Archives& archives)
    : AlphaControl(name, rect), text(text)
{
    listview = std::make_unique<ListView>(std::move(name), Rect{0, 0, -1, -1}, font, docname, text, archives);
    // It paints into lensbuffer: the frame's skin is none of its business.
    listview->eraseback = false;
    buildlens(rect);
}

void RoundListView::buildlens(Rect r)
{
    rect = r;
    lenswidth = std::max(r.right - r.left + 1, 0);
    lensheight = std::max(r.bottom - r.top + 1, 0);
    listview->rect = inclusive({0, 0, lenswidth, lensheight});
    // The bar and the scroll range follow the new height.
    listview->hasbar = listview->totalheight() > listview->viewheight();
    listview->setscroll({0, listview->scrolly});
    listview->updatethumb();
    lensbuffer = Bitmap(lenswidth + 1, lensheight);
    centrelines();
    listview->redraw = true;
    buildmaps();
}

bool RoundListView::loaddoc(const std::string& name)
{
    if (!listview->loaddoc(name)) return false;
    centrelines();
    redraw = true;
    return true;
}

// Every line is put in the middle with leading spaces: one for every two
// spaces' width left over beside it. Lines as wide as the disk or wider start
// at its left edge. A line's own leading spaces are replaced.
void RoundListView::centrelines()
{
    const int32_t s = 2 * text.textwidth(listview->font, " ");
    if (s <= 0) return;
    for (std::string& line : listview->lines) {
        const size_t start = line.find_first_not_of(' ');
        line.erase(0, start == std::string::npos ? line.size() : start);
        const int32_t pad = (lenswidth - text.textwidth(listview->font, line)) / s;
        if (pad > 0) line.insert(0, size_t(pad), ' ');
    }
}

namespace {

// Values from s to e over the positions p to q of a table (q > p), rounded
// from a running single-precision sum.
void ramp(int16_t* table, ptrdiff_t stride, int32_t p, int32_t q, int32_t s, int32_t e, int32_t maxvalue)
{
    float v = float(s);
    const float step = float(e - s) / float(q - p);
    for (int32_t pos = p; pos <= q; ++pos, v += step)
        table[pos * stride] = int16_t(std::clamp(roundeven((long double)v), 0, maxvalue));
}

// Carries a map past the disk along one line of the tables (a column for
// srcy, a row for srcx): from the line's first disk pixel back to 0, and from
// the last one before a gap on to the far border.
void extend(int16_t* map, const uint8_t* mask, ptrdiff_t stride, int32_t n)
{
    int32_t first = 0, last = n - 1;
    bool seen = false;
    for (int32_t i = 0; i < n; ++i) {
        if (mask[i * stride]) {
            if (!seen) first = i;
            seen = true;
        } else if (seen) {
            last = i - 1;
            break;
        }
    }
    if (first > 0) ramp(map, stride, 0, first, 0, map[first * stride], n - 1);
    if (last < n - 1) ramp(map, stride, last, n - 1, map[last * stride], n - 1, n - 1);
}

// lensbuffer in one colour: the first row pixel by pixel, the others copied.
void fillsolid(Bitmap& bitmap, Color c)
{
    if (bitmap.empty()) return;
    uint8_t* first = bitmap.row(0);
    for (int x = 0; x < bitmap.width; ++x) {
        first[3 * x] = c.b;
        first[3 * x + 1] = c.g;
        first[3 * x + 2] = c.r;
    }
    for (int y = 1; y < bitmap.height; ++y) std::memcpy(bitmap.row(y), first, size_t(bitmap.pitch()));
}

} // namespace

// Each source point moves toward the centre, horizontally by the factor of
// its row and vertically by the factor of its column, both between cos(pi/4)
// at the edges and 1 in the middle: the marked pixels form a disk touching
// the middle of each edge. All in single precision.
void RoundListView::buildmaps()
{
    const int32_t w = lenswidth, h = lensheight;
    const size_t n = size_t(w) * size_t(h);
    srcx.assign(n, 0);
    srcy.assign(n, 0);
    lensmask.assign(n, 0);
    if (n == 0) return;

    const float cx = float(w) / 2, cy = float(h) / 2;
    const float q = 0.7853982f;
    std::vector<float> colcos(static_cast<size_t>(w));
    for (int32_t i = 0; i < w; ++i) colcos[size_t(i)] = std::cos((float(i) - cx) / cx * q);
    for (int32_t y = 0; y < h; ++y) {
        const float rowcos = std::cos((float(y) - cy) / cy * q);
        for (int32_t i = 0; i < w; ++i) {
            const float fx = cx + (float(i) - cx) * rowcos;
            const float fy = cy + (float(y) - cy) * colcos[size_t(i)];
            const int32_t dx = roundeven((long double)fx);
            const int32_t dy = roundeven((long double)fy);
            if (dx < 0 || dx >= w || dy < 0 || dy >= h) continue;
            const size_t at = size_t(dy) * size_t(w) + size_t(dx);
            srcx[at] = int16_t(i); // later source points win
            srcy[at] = int16_t(y);
            lensmask[at] = 255;
        }
    }
    // Outside the disk both maps run on to the border, where they meet the
    // control-relative coordinates mapx and mapy give outside the rectangle.
    for (int32_t x = 0; x < w; ++x) extend(&srcy[size_t(x)], &lensmask[size_t(x)], w, h);
    for (int32_t y = 0; y < h; ++y) extend(&srcx[size_t(y) * w], &lensmask[size_t(y) * w], 1, w);

    spans.clear();
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = &lensmask[size_t(y) * w];
        for (int32_t x = 0; x < w;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int32_t x0 = x;
            while (x < w && row[x]) ++x;
            spans.push_back({y, x0, x});
        }
    }
    squeezed = Bitmap(w, h);
}

int32_t RoundListView::mapx(int32_t x, int32_t y) const
{
    const int32_t lx = x - rect.left, ly = y - rect.top;
    if (lx < 0 || lx >= lenswidth || ly < 0 || ly >= lensheight) return lx;
    return srcx[size_t(ly) * size_t(lenswidth) + size_t(lx)];
}

int32_t RoundListView::mapy(int32_t x, int32_t y) const
{
    const int32_t lx = x - rect.left, ly = y - rect.top;
    if (lx < 0 || lx >= lenswidth || ly < 0 || ly >= lensheight) return ly;
    return srcy[size_t(ly) * size_t(lenswidth) + size_t(lx)];
}

bool RoundListView::inlens(int32_t x, int32_t y) const
{
    const int32_t lx = x - rect.left, ly = y - rect.top;
    if (lx < 0 || lx >= lenswidth || ly < 0 || ly >= lensheight) return false;
    return lensmask[size_t(ly) * size_t(lenswidth) + size_t(lx)] != 0;
}

void RoundListView::update(float time)
{
    AlphaControl::update(time);
    listview->update(time); // the glide toward the selection
    if (listview->redraw) redraw = true;
}

bool RoundListView::mousedown(int32_t x, int32_t y, MouseButton button)
{
    const bool inside = AlphaControl::mousedown(x, y, button);
    // The corners around the disk hold nothing to press.
    if (!inside || !inlens(x, y)) return false;
    const bool hit = listview->mousedown(mapx(x, y), mapy(x, y), button);
    pressed = listview->pressed;
    if (listview->redraw) redraw = true;
    return hit;
}

void RoundListView::mousemove(int32_t x, int32_t y)
{
    AlphaControl::mousemove(x, y);
    if (hover) hover = inlens(x, y);
    // A drag that started on the disk goes on wherever the pointer goes.
    if (pressed || hover) listview->mousemove(mapx(x, y), mapy(x, y));
    if (listview->redraw) redraw = true;
}

void RoundListView::mouseup(int32_t x, int32_t y, MouseButton button)
{
    AlphaControl::mouseup(x, y, button);
    listview->mouseup(mapx(x, y), mapy(x, y), button);
    pressed = listview->pressed;
    if (listview->redraw) redraw = true;
}

// A blur in place: each byte becomes the mean of its four neighbours, the
// left and upper ones already softened in this pass. The outer rows, the
// first column and the last two columns (with the spare one) keep the list's
// pixels.
void RoundListView::soften()
{
    const int32_t w = lenswidth, h = lensheight;
    if (w < 4 || h < 3) return;
    const ptrdiff_t pitch = lensbuffer.pitch();
    for (int32_t r = 1; r <= h - 2; ++r) {
        uint8_t* p = lensbuffer.at(1, r);
        for (int32_t i = 0; i < (w - 3) * 3; ++i, ++p) p[0] = uint8_t((p[-3] + p[3] + p[-pitch] + p[pitch]) / 4);
    }
}

// The flat picture through the tables, disk pixels only.
void RoundListView::squeeze()
{
    for (const LensSpan& span : spans) {
        const size_t row = size_t(span.y) * size_t(lenswidth);
        uint8_t* d = squeezed.at(span.x0, span.y);
        for (int32_t x = span.x0; x < span.x1; ++x, d += 3) {
            const uint8_t* s = lensbuffer.at(srcx[row + size_t(x)], srcy[row + size_t(x)]);
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
}

// Only disk pixels are written, from the skin and the squeezed picture; the
// rest of the rectangle keeps what the frame holds.
void RoundListView::blend(Frame& frame) const
{
    Bitmap& target = frame.target;
    const Bitmap& skin = frame.background;
    if (target.bytesperpixel != 3 || skin.bytesperpixel != 3) return; // frames are 24-bit
    const int32_t width = std::min(target.width, skin.width), height = std::min(target.height, skin.height);
    const int32_t level = alpha;
    for (const LensSpan& span : spans) {
        const int32_t y = rect.top + span.y;
        const int32_t x0 = std::max(rect.left + span.x0, 0), x1 = std::min(rect.left + span.x1, width);
        if (y < 0 || y >= height || x0 >= x1) continue;
        uint8_t* d = target.at(x0, y);
        const uint8_t* b = skin.at(x0, y);
        const uint8_t* m = squeezed.at(x0 - rect.left, span.y);
        const int32_t n = (x1 - x0) * 3;
        for (int32_t i = 0; i < n; ++i) d[i] = blendbyte(b[i], m[i], level);
    }
}

void RoundListView::paint(Frame& frame)
{
    AlphaControl::paint(frame);
    // The flat picture is rendered again only when the list changed; a new
    // glow level alone only blends again.
    if (listview->redraw) {
        // The background is the selected line's text colour.
        fillsolid(lensbuffer, listview->selcolor);
        Frame flat{lensbuffer, lensbuffer, nullptr};
        listview->paint(flat);
        soften();
        squeeze();
    }
    blend(frame);
}

} // namespace mirvo
