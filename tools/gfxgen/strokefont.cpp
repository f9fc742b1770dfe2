/*
 * Turns text into a distance field from a built-in stroke font. glyphsegments parses a glyph's
 * stroke string into straight segments in grid units, layouttext scales, slants and advances them
 * into pixels and records for each pixel of a box the distance to the nearest segment, and
 * glowtext maps that distance to a blend alpha. Characters missing from the table are skipped
 * without error both when measuring and when laying out, so textwidth and layouttext agree.
 */
#include "strokefont.h"

#include <cstdlib>
#include <numbers>
#include <string>

namespace mirvo {

namespace {

// Glyphs on a grid where capitals run from y 0 (top) to 10 (baseline), small
// letters from 4, descenders to 13. A glyph is its width and strokes separated
// by ';'; a stroke is points "x,y" and arcs "(cx,cy,rx,ry,from,to)" with angles
// in degrees, 0 to the right and 90 downward.
struct Glyph {
    char ch;
    float width;
    const char* strokes;
};

// Dots are strokes a tenth of a unit long, so the stroke radius alone gives them their round
// shape.
constexpr Glyph glyphs[] = {
    {' ', 3.5f, ""},
    {'A', 6, "0,10 3,0 6,10; 1.1,6.6 4.9,6.6"},
    {'B', 6, "0,10 0,0 3.5,0 (3.5,2.5,2.3,2.5,-90,90) 0,5; 0,5 3.7,5 (3.7,7.5,2.5,2.5,-90,90) 0,10"},
    {'C', 6, "(3.3,5,3.3,5,-45,-315)"},
    {'D', 6, "0,0 0,10 2,10 (2,5,4,5,90,-90) 0,0"},
    {'E', 5.5f, "5.5,0 0,0 0,10 5.5,10; 0,5 4.3,5"},
    {'F', 5.5f, "5.5,0 0,0 0,10; 0,5 4.3,5"},
    {'G', 6.5f, "(3.3,5,3.3,5,-45,-360) 6.6,8.5; 3.6,5.4 6.6,5.4"},
    {'H', 6, "0,0 0,10; 6,0 6,10; 0,5 6,5"},
    {'I', 1, "0.5,0 0.5,10"},
    {'J', 5, "5,0 5,7.5 (2.5,7.5,2.5,2.5,0,180)"},
    {'K', 6, "0,0 0,10; 6,0 0,6.2; 2.1,4.3 6,10"},
    {'L', 5.5f, "0,0 0,10 5.5,10"},
    {'M', 7.5f, "0,10 0,0 3.75,7 7.5,0 7.5,10"},
    {'N', 6, "0,10 0,0 6,10 6,0"},
    {'O', 6.6f, "(3.3,5,3.3,5,0,360)"},
    {'P', 6, "0,10 0,0 3.5,0 (3.5,2.75,2.5,2.75,-90,90) 0,5.5"},
    {'Q', 6.6f, "(3.3,5,3.3,5,0,360); 4,7.2 6.8,10.6"},
    {'R', 6, "0,10 0,0 3.5,0 (3.5,2.75,2.5,2.75,-90,90) 0,5.5; 3,5.5 6,10"},
    {'S', 6, "(3,2.5,2.8,2.5,-15,-270) (3,7.5,3,2.5,-90,165)"},
    {'T', 6, "0,0 6,0; 3,0 3,10"},
    {'U', 6, "0,0 0,7 (3,7,3,3,180,0) 6,0"},
    {'V', 6.5f, "0,0 3.25,10 6.5,0"},
    {'W', 9, "0,0 2.2,10 4.5,2.5 6.8,10 9,0"},
    {'X', 6, "0,0 6,10; 6,0 0,10"},
    {'Y', 6, "0,0 3,5 6,0; 3,5 3,10"},
    {'Z', 6, "0,0 6,0 0,10 6,10"},
    {'a', 6, "(3,7,3,3,0,360); 6,4 6,10"},
    {'b', 6, "0,0 0,10; (3,7,3,3,0,360)"},
    {'c', 5.5f, "(3,7,3,3,-45,-315)"},
    {'d', 6, "6,0 6,10; (3,7,3,3,0,360)"},
    {'e', 6, "0,7 6,7 (3,7,3,3,0,-310)"},
    {'f', 4.5f, "4.6,0.2 (4,2,1.8,2,-70,-180) 2.2,10; 0.2,4.5 4.4,4.5"},
    {'g', 6, "(3,7,3,3,0,360); 6,4 6,11 (3,11,3,2,0,150)"},
    {'h', 6, "0,0 0,10; 0,7 (3,7,3,3,180,360) 6,10"},
    {'i', 1, "0.5,4 0.5,10; 0.5,1.6 0.5,1.7"},
    {'j', 2.5f, "2,4 2,11 (0.5,11,1.5,2,0,140); 2,1.6 2,1.7"},
    {'k', 5.5f, "0,0 0,10; 5,4 0,8; 1.8,6.6 5.5,10"},
    {'l', 1, "0.5,0 0.5,10"},
    {'m', 9, "0,10 0,4; 0,6.5 (2.25,6.5,2.25,2.5,180,360) 4.5,10; 4.5,6.5 (6.75,6.5,2.25,2.5,180,360) 9,10"},
    {'n', 6, "0,10 0,4; 0,7 (3,7,3,3,180,360) 6,10"},
    {'o', 6, "(3,7,3,3,0,360)"},
    {'p', 6, "0,4 0,13; (3,7,3,3,0,360)"},
    {'q', 6, "6,4 6,13; (3,7,3,3,0,360)"},
    {'r', 4.5f, "0,10 0,4; 0,7.5 (3.5,7.5,3.5,3.5,180,285)"},
    {'s', 5, "(2.5,5.5,2.4,1.5,-20,-270) (2.5,8.5,2.5,1.5,-90,160)"},
    {'t', 4, "1.5,1 1.5,8.5 (3,8.5,1.5,1.5,180,90); 0,4.5 4,4.5"},
    {'u', 6, "0,4 0,7 (3,7,3,3,180,0); 6,4 6,10"},
    {'v', 6, "0,4 3,10 6,4"},
    {'w', 8, "0,4 2,10 4,5 6,10 8,4"},
    {'x', 6, "0,4 6,10; 6,4 0,10"},
    {'y', 6, "0,4 3,10; 6,4 1.5,13"},
    {'z', 6, "0,4 6,4 0,10 6,10"},
    {'0', 6, "(3,5,3,5,0,360); 5,1.8 1,8.2"},
    {'1', 5, "1,2 3,0 3,10; 0.5,10 5,10"},
    {'2', 6, "(3,3,3,3,-165,25) 0,10 6,10"},
    {'3', 6, "(3,2.6,2.8,2.6,-160,90); (3,7.4,3,2.6,-90,160)"},
    {'4', 6, "4.5,10 4.5,0 0,7 6,7"},
    {'5', 6, "5.6,0 0.6,0 0.2,4.6 (3,6.8,3,3.2,-125,150)"},
    {'6', 6, "4.8,0 1,5.2; (3,7,3,3,0,360)"},
    {'7', 6, "0,0 6,0 2,10"},
    {'8', 6, "(3,2.5,2.6,2.5,0,360); (3,7.5,3,2.5,0,360)"},
    {'9', 6, "(3,3,3,3,0,360); 5.8,4.6 1.5,10"},
    {'.', 1, "0.5,9.9 0.5,10"},
    {',', 1.5f, "1,9.5 0,12"},
    {'!', 1, "0.5,0 0.5,7; 0.5,9.9 0.5,10"},
    {'?', 5, "(2.5,2.5,2.5,2.5,-170,90) 2.5,7; 2.5,9.9 2.5,10"},
    {'-', 4, "0,6 4,6"},
    {'+', 5, "0,6 5,6; 2.5,3.5 2.5,8.5"},
    {':', 1, "0.5,4.9 0.5,5; 0.5,9.9 0.5,10"},
    {'/', 5, "5,0 0,10"},
    {'\'', 1, "0.5,0 0.5,3"},
    {'[', 4.5f, "4,-0.5 0.5,-0.5 0.5,10.5 4,10.5"},
    {']', 4.5f, "0.5,-0.5 4,-0.5 4,10.5 0.5,10.5"},
};

const Glyph* findglyph(char ch)
{
    // Linear search; returns null for characters not in the table.
    for (const Glyph& g : glyphs)
        if (g.ch == ch) return &g;
    return nullptr;
}

struct Segment {
    float ax, ay, bx, by;
};

// Reads a glyph's strokes into segments in grid units.
std::vector<Segment> glyphsegments(const Glyph& g)
{
    std::vector<Segment> segs;
    const char* p = g.strokes;
    // havelast is false at the start and after each ';', so the first point of a stroke only moves
    // the pen; an arc's first point joins the point before it, which links lines and arcs into one
    // stroke.
    bool havelast = false;
    float lx = 0, ly = 0;
    auto lineto = [&](float x, float y) {
        if (havelast) segs.push_back({lx, ly, x, y});
        lx = x;
        ly = y;
        havelast = true;
    };
    while (*p) {
        char* end = nullptr;
        if (*p == ' ' || *p == ',' || *p == ')') {
            ++p;
        } else if (*p == ';') {
            havelast = false;
            ++p;
        } else if (*p == '(') {
            float v[6];
            ++p;
            for (float& f : v) {
                f = std::strtof(p, &end);
                p = end;
                if (*p == ',') ++p;
            }
            // One step per ten degrees but never fewer than four; a full 360-degree circle becomes
            // 36 segments, a 180-degree arc 18.
            const int steps = std::max(4, int(std::fabs(v[5] - v[4]) / 10));
            for (int i = 0; i <= steps; ++i) {
                const float a = (v[4] + (v[5] - v[4]) * i / steps) * std::numbers::pi_v<float> / 180;
                // y uses sin with y growing downward, so 90 degrees points down as the table
                // expects.
                lineto(v[0] + v[2] * std::cos(a), v[1] + v[3] * std::sin(a));
            }
        } else {
            const float x = std::strtof(p, &end);
            // A point needs exactly one separator between x and y; the character after x is
            // skipped unread.
            p = end + 1; // past the comma
            const float y = std::strtof(p, &end);
            p = end;
            lineto(x, y);
        }
    }
    return segs;
}

// Pixel advance: the scaled width plus the full stroke weight, a gap of 0.22 × size and the extra
// spacing. At size 10 and weight 1.5, 'A' advances 6 + 1.5 + 2.2 = 9.7 pixels.
float advance(const Glyph& g, const TextStyle& s) { return g.width * s.size / 10 + s.weight + s.size * 0.22f + s.spacing; }

} // namespace

float textwidth(std::string_view text, const TextStyle& style)
{
    float w = 0;
    for (char ch : text)
        if (const Glyph* g = findglyph(ch)) w += advance(*g, style);
    // On empty text this leaves a negative width.
    return w - (style.size * 0.22f + style.spacing); // no gap after the last letter
}

TextField layouttext(std::string_view text, float x, float y, const TextStyle& style, int margin)
{
    const float k = style.size / 10;
    std::vector<Segment> segs;
    // The pen starts half a stroke weight right of x so the left edge of the first stroke, not its
    // centre line, lands at x.
    float pen = x + style.weight / 2;
    for (char ch : text) {
        const Glyph* g = findglyph(ch);
        if (!g) continue;
        for (Segment s : glyphsegments(*g)) {
            auto place = [&](float gx, float gy, float& ox, float& oy) {
                oy = y + gy * k;
                // Each point shifts by its height above the baseline y + size: zero on the
                // baseline, size × slant at the cap top, leftward for descenders.
                ox = pen + gx * k + (y + style.size - oy) * style.slant;
            };
            Segment o;
            place(s.ax, s.ay, o.ax, o.ay);
            place(s.bx, s.by, o.bx, o.by);
            segs.push_back(o);
        }
        pen += advance(*g, style);
    }
    TextField f;
    f.x0 = int(std::floor(x)) - margin;
    // The box starts 0.1 × size above the cap top for the brackets that rise above the grid and is
    // 1.45 × size high to hold descenders down to grid 13, plus the margin on every side; the
    // width adds 1.4 × size × slant for the slanted tops.
    f.y0 = int(std::floor(y - style.size * 0.1f)) - margin;
    f.width = int(std::ceil(pen - x + style.size * style.slant * 1.4f)) + 2 * margin;
    f.height = int(std::ceil(style.size * 1.45f)) + 2 * margin;
    f.dist.assign(size_t(f.width) * f.height, 1e9f);
    for (const Segment& s : segs) {
        // Each segment updates only pixels within about margin pixels of its bounding rectangle,
        // clamped to the field, so farther pixels may keep 1e9; glows and outlines must fade out
        // within the margin.
        const int bx0 = std::max(0, int(std::min(s.ax, s.bx)) - margin - f.x0 - 1);
        const int bx1 = std::min(f.width, int(std::max(s.ax, s.bx)) + margin - f.x0 + 2);
        const int by0 = std::max(0, int(std::min(s.ay, s.by)) - margin - f.y0 - 1);
        const int by1 = std::min(f.height, int(std::max(s.ay, s.by)) + margin - f.y0 + 2);
        for (int py = by0; py < by1; ++py)
            for (int px = bx0; px < bx1; ++px) {
                float& d = f.dist[size_t(py) * f.width + px];
                d = std::min(d, sdsegment(f.x0 + px + 0.5f, f.y0 + py + 0.5f, s.ax, s.ay, s.bx, s.by));
            }
    }
    return f;
}

void glowtext(Image& img, const TextField& f, float radius, float spread, Rgb c, float opacity, int dx, int dy)
{
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const float d = f.dist[size_t(y) * f.width + x];
            // Alpha is 1 up to radius - 1 and falls to 0 at radius + spread; dx and dy shift the
            // result, which titlemark uses for its drop shadow.
            const float a = 1 - smoothstep(radius - 1, radius + spread, d);
            if (a > 0) img.blend(f.x0 + x + dx, f.y0 + y + dy, c, a * opacity);
        }
}

} // namespace mirvo
