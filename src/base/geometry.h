#pragma once
#include <cstdint>

namespace mirvo {

// Points and rectangles of the frame, in pixels. Two kinds of rectangle, each
// its own type, so that one cannot be handed where the other is meant:
// - Rect, inclusive: right and bottom are its last column and row. Controls,
//   hit tests, the skin table, text clips.
// - Area, exclusive: right and bottom are the first column and row past it.
//   What a copy or a fill covers and what the dirty list holds.
// exclusive() and inclusive() convert between them.
struct Point {
    int32_t x = 0, y = 0;
    friend bool operator==(Point, Point) = default;
};

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Area {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Area&, const Area&) = default;
};

// The area of a rectangle's pixels, and the rectangle of an area's.
constexpr Area exclusive(Rect r) { return {r.left, r.top, r.right + 1, r.bottom + 1}; }
constexpr Rect inclusive(Area a) { return {a.left, a.top, a.right - 1, a.bottom - 1}; }

inline Point setpoint(int32_t x, int32_t y) { return {x, y}; }

// All four edges belong to the rectangle; corners given in any order.
inline bool ptinrect(Point p, Rect r)
{
    if (r.right < r.left) { int32_t t = r.left; r.left = r.right; r.right = t; }
    if (r.bottom < r.top) { int32_t t = r.top; r.top = r.bottom; r.bottom = t; }
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

} // namespace mirvo
