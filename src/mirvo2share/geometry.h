#pragma once
#include <cstdint>

// Points and rectangles of the frame, in pixels. A control's rectangle is
// inclusive (right and bottom are its last column and row); the dirty list's
// rectangles exclude their right and bottom edges. Each user says which.
struct Point {
    int32_t x = 0, y = 0;
    friend bool operator==(Point, Point) = default;
};

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

inline Point setpoint(int32_t x, int32_t y) { return {x, y}; }

// All four edges belong to the rectangle; corners given in any order.
inline bool ptinrect(Point p, Rect r)
{
    if (r.right < r.left) { int32_t t = r.left; r.left = r.right; r.right = t; }
    if (r.bottom < r.top) { int32_t t = r.top; r.top = r.bottom; r.bottom = t; }
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}
