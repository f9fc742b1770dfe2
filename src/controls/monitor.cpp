#include "controls/monitor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "base/settings.h"
#include "frames/painter.h"
#include "frames/picture.h"
#include "frames/rounding.h"

namespace mirvo {

namespace {

// Positions of the switched-on panel.
constexpr Point iconon{5, 15};
constexpr Point titleon{40, 30};
constexpr Point subtitleon{5, 60};

std::string asciilower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

uint8_t clampbyte(int32_t v) { return uint8_t(std::clamp(v, 0, 255)); }

} // namespace

Monitor::Monitor(std::string name, Rect rect, TextRenderer& text, Archives& archives,
                       const Settings& settings, const Font& font)
    : Control(std::move(name), rect), text(text), archives(archives), settings(settings), sharedfont(font)
{
    loadicon("nullico.bmp");
    nextitem = curitem;
}

void Monitor::showitem(const ListItem& item)
{
    // The running clock stays: a switch-on under way turns into a switch-off
    // from the same point.
    copyitem(nextitem, item);
    state = State::switchingoff;
    nextstate = State::load;
}

void Monitor::setstate(State newstate, State next)
{
    state = newstate;
    nextstate = next;
}

void Monitor::loadicon(const std::string& picturename)
{
    // A picture that is missing or cannot be read falls back to the next one.
    std::vector<uint8_t> indices;
    std::optional<Bitmap> picture = findbmp(archives, picturename, &indices);
    if (!picture) picture = findbmp(archives, "vktico.bmp", &indices);
    iconmask.fill(0);
    if (!picture) {
        drawnotfound();
        return;
    }
    // Paletted pictures count by index, index 0 being off; others by colour,
    // as if reduced to a palette whose entry 0 is black. Cells past a smaller
    // picture are off.
    const int w = std::min(picture->width, 32), h = std::min(picture->height, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = picture->at(x, y);
            iconmask[size_t(y) * 32 + x] =
                indices.empty() ? (p[0] | p[1] | p[2]) != 0 : indices[size_t(y) * picture->width + x] != 0;
        }
}

void Monitor::drawnotfound()
{
    // The words in white on black. Anti-aliased edges count where a third
    // lit: fainter ones blur the small letters, a higher cut breaks them.
    Bitmap words(32, 32);
    Font small = sharedfont;
    small.size = 6;
    small.bold = small.italic = false;
    small.color = {255, 255, 255};
    text.drawtext(words, small, 0, 0, "Not", {0, 0, 31, 31});
    text.drawtext(words, small, 0, 16, "found!", {0, 0, 31, 31});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) iconmask[size_t(y) * 32 + x] = words.at(x, y)[1] >= 80;
}

void Monitor::animationframe(float a)
{
    const int32_t w = rect.right - rect.left;
    iconpos = {iconon.x - roundeven((long double)a * 40), iconon.y - roundeven((long double)a * 50)};
    titlepos = {roundeven((long double)a * (w + 41)) + titleon.x, titleon.y};
    subtitlepos = {subtitleon.x - roundeven((long double)a * (w + 5)), subtitleon.y};
    auto mix = [a](uint8_t back, uint8_t fore) {
        return clampbyte(roundeven((long double)a * (int32_t(back) - fore) + fore));
    };
    drawcolor = {mix(backcolor.r, forecolor.r), mix(backcolor.g, forecolor.g), mix(backcolor.b, forecolor.b)};
    redraw = true;
}

void Monitor::update(float time)
{
    Control::update(time);
    if (statetime < 0) statetime = time;
    spinangle = roundeven((long double)time * 50);
    spinzoom = roundeven((std::sin(2.0L * time) + 1) * 192 + 5);

    const float t = time - statetime;
    switch (state) {
    case State::switchingon:
        if (t >= switchtime) {
            iconpos = iconon;
            titlepos = titleon;
            subtitlepos = subtitleon;
            drawcolor = forecolor;
            redraw = true;
            // The clock restarts here as at the end of a switch-off: a
            // switch-off asked for in the very next tick runs in full.
            statetime = time;
            state = nextstate;
        } else {
            animationframe(1 - 2 * t);
        }
        break;
    case State::on:
        statetime = time;
        if (settings.rotorzoom) redraw = true;
        break;
    case State::switchingoff:
        if (t >= switchtime) {
            // The last frame of the switch-off stays on screen.
            onswitchedoff(switchedoffowner, this);
            statetime = time;
            state = nextstate;
        } else {
            animationframe(2 * t);
        }
        break;
    case State::load:
        curitem = nextitem;
        loadicon(asciilower(curitem.info2) + "ico.bmp");
        statetime = time;
        state = State::switchingon;
        nextstate = State::on;
        break;
    case State::held:
        statetime = time;
        break;
    }
}

void Monitor::paintpattern(Bitmap& target)
{
    const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
    const long double theta = spinangle * 3.14159265358979323846264338327950288L / 512;
    const int32_t du = roundeven(std::sin(theta) * 256);
    const int32_t dv = roundeven(std::cos(theta) * spinzoom);

    // Rows 0 .. h and columns 0 .. w - 1 of the control, inside the target.
    const int32_t r0 = std::max(0, -rect.top), r1 = std::min(h, target.height - 1 - rect.top);
    const int32_t j0 = std::max(0, -rect.left), j1 = std::min(w - 1, target.width - 1 - rect.left);
    if (r0 > r1 || j0 > j1) return;

    // Column start values once; a row down adds du to v and takes dv from u.
    // The sums wrap as 32-bit two's complement: bits 8 to 12 pick the texel.
    const int32_t columns = j1 - j0 + 1;
    if (columnstarts.size() < size_t(columns) * 2) columnstarts.resize(size_t(columns) * 2);
    uint32_t* cu = columnstarts.data();
    uint32_t* cv = cu + columns;
    for (int32_t j = 0; j < columns; ++j) {
        const int32_t c = j0 + j - w / 2;
        cu[j] = uint32_t(c) * uint32_t(du);
        cv[j] = uint32_t(c) * uint32_t(dv);
    }
    uint32_t urow = uint32_t(-(r0 - 100)) * uint32_t(dv);
    uint32_t vrow = uint32_t(r0 - spinangle % 256) * uint32_t(du);
    // Pixels go out four bytes at a time; in a 24-bit row the fourth byte is
    // the next pixel's first, written again right after. The row's last
    // pixel gets its own bytes only.
    const uint8_t colours[2][4] = {{backcolor.b, backcolor.g, backcolor.r, 0},
                                   {drawcolor.b, drawcolor.g, drawcolor.r, 0}};
    const uint8_t* mask = iconmask.data();
    const int32_t bpp = target.bytesperpixel;
    const int32_t last = columns - 1;
    for (int32_t r = r0; r <= r1; ++r) {
        uint8_t* d = target.at(rect.left + j0, rect.top + r);
        auto texel = [&](int32_t j) {
            const uint32_t tx = ((cu[j] + urow) >> 8) & 31;
            const uint32_t ty = ((cv[j] + vrow) >> 8) & 31;
            return mask[ty * 32 + tx];
        };
        for (int32_t j = 0; j < last; ++j, d += bpp) std::memcpy(d, colours[texel(j)], 4);
        std::memcpy(d, colours[texel(last)], size_t(bpp));
        urow -= uint32_t(dv);
        vrow += uint32_t(du);
    }
}

void Monitor::painticon(Bitmap& target) const
{
    const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (iconpos.x > w || iconpos.y > h || iconpos.x < -31 || iconpos.y < -31) return;
    // The control's cells, its right column and bottom row included, inside the target.
    const int32_t x0 = std::max({rect.left, 0, rect.left + iconpos.x});
    const int32_t x1 = std::min({rect.right, target.width - 1, rect.left + iconpos.x + 31});
    const int32_t y0 = std::max({rect.top, 0, rect.top + iconpos.y});
    const int32_t y1 = std::min({rect.bottom, target.height - 1, rect.top + iconpos.y + 31});
    const uint8_t px[3] = {textcolor.b, textcolor.g, textcolor.r};
    for (int32_t y = y0; y <= y1; ++y) {
        const uint8_t* cells = &iconmask[size_t(y - rect.top - iconpos.y) * 32];
        uint8_t* d = target.at(x0, y);
        for (int32_t x = x0; x <= x1; ++x, d += target.bytesperpixel)
            if (cells[x - rect.left - iconpos.x]) d[0] = px[0], d[1] = px[1], d[2] = px[2];
    }
}

void Monitor::paint(Frame& frame)
{
    Control::paint(frame);
    Bitmap& target = frame.target;
    // The flat background covers the same rows as the pattern, the bottom one
    // included, so switching the pattern off leaves no line of it behind.
    if (settings.rotorzoom) paintpattern(target);
    else fillrect(target, exclusive(Rect{rect.left, rect.top, rect.right - 1, rect.bottom}), backcolor);

    Font font = sharedfont;
    font.size = 8;
    font.bold = true;
    font.italic = false;
    font.color = textcolor;
    const Rect clip{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
    if (!curitem.info2.empty())
        text.drawtext(target, font, rect.left + titlepos.x, rect.top + titlepos.y, curitem.info2, clip);
    font.italic = true;
    if (!curitem.info1.empty())
        text.drawtext(target, font, rect.left + subtitlepos.x, rect.top + subtitlepos.y, curitem.info1, clip);

    painticon(target);
}

} // namespace mirvo
