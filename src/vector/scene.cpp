/*
 * Turns key tracks into element transforms and draws each element's axes into a bitmap.
 * KeyTrack::search brackets a time by binary search, and valueat interpolates between the two keys
 * it finds. SceneElement::update writes that result into the transform, and then recompute
 * rebuilds the matrix that paint applies. roundpoint and drawline then put the points on pixels.
 */
#include "vector/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace mirvo {

void Transform::recompute()
{
    // At 90 degrees s is 1 and c is near 0, so with no centre or position apply(100, 0) gives
    // about (0, -100), which is upward on a y-down bitmap.
    const float r = float(double(angle) * std::numbers::pi / 180);
    const float s = float(std::sin(double(r)));
    const float c = float(std::cos(double(r)));
    float* m = matrix;
    m[0] = c * scalex;
    m[1] = s * scalex;
    m[3] = -(s * scaley);
    m[4] = c * scaley;
    // Keeps the centre fixed under rotation and scale, then moves it by the position:
    // apply(centerx, centery) gives (posx + centerx, posy + centery).
    m[2] = float(-double(centerx) * m[0] - double(centery) * m[1] + posx + centerx);
    m[5] = float(double(centerx) * (s * scaley) - double(centery) * m[4] + posy + centery);
    m[6] = 0;
    m[7] = 0;
    m[8] = 1;
}

PointF Transform::apply(float x, float y) const
{
    const float* m = matrix;
    return {float(double(m[0]) * x + double(m[1]) * y + m[2]), float(double(m[3]) * x + double(m[4]) * y + m[5])};
}

std::optional<KeySpan> KeyTrack::search(int32_t time) const
{
    if (keys.empty()) return std::nullopt;
    const int32_t last = keycount() - 1;
    // With keys at 0, 100 and 200, a looping time of 450 wraps to 50; a negative time stays
    // negative under %.
    if (loop && keys.back().time > 0) time %= keys.back().time;
    if (time < keys.front().time) return KeySpan{0, 0, time};
    if (time >= keys.back().time) return KeySpan{last, last, time};
    int32_t lo = 0, hi = last;
    // Holds keys[lo].time <= time < keys[hi].time until the two are adjacent; a time of 150 ends
    // with lo 1 and hi 2.
    while (lo < hi - 1) {
        const int32_t mid = lo + (hi - lo) / 2;
        const int32_t t = keys[size_t(mid)].time;
        if (t > time) hi = mid;
        else if (t < time) lo = mid;
        else {
            lo = mid;
            hi = mid + 1;
        }
    }
    return KeySpan{lo, hi, time};
}

std::optional<PointF> KeyTrack::valueat(int32_t time) const
{
    const std::optional<KeySpan> span = search(time);
    if (!span) return std::nullopt;
    const TrackKey& a = keys[size_t(span->lo)];
    const TrackKey& b = keys[size_t(span->hi)];
    // Two keys at one time (allowed in an ascending list) have no span between
    // them: the earlier key holds, where the quotient would be 0 / 0.
    if (span->lo == span->hi || a.time == b.time) return PointF{a.value1, a.value2};
    // The differences are taken in 64 bits so they cannot overflow; 150 between keys at 100 and
    // 200 gives f = 0.5.
    const float f = float(double(int64_t(span->time) - a.time) / double(int64_t(b.time) - a.time));
    return PointF{a.value1 + (b.value1 - a.value1) * f, a.value2 + (b.value2 - a.value2) * f};
}

void SceneElement::update(int32_t time)
{
    // At time 0 or less the tracks are not read, and position and angle keep the values they hold.
    if (time > 0) {
        if (const auto p = poskeys.valueat(time)) {
            transform.posx = p->x;
            transform.posy = p->y;
        }
        if (const auto a = anglekeys.valueat(time)) transform.angle = a->x;
    }
    transform.recompute();
}

void SceneElement::paint(Bitmap& bitmap)
{
    // drawline leaves out its end point, so the origin is drawn by the second line and (0, 100) is
    // not drawn at all.
    const Point x = roundpoint(transform.apply(100, 0));
    const Point o = roundpoint(transform.apply(0, 0));
    const Point y = roundpoint(transform.apply(0, 100));
    drawline(bitmap, x, o, pen);
    drawline(bitmap, o, y, pen);
}

void SceneGroup::update(int32_t time)
{
    SceneElement::update(time);
    for (auto& e : elements) e->update(time);
}

void SceneGroup::paint(Bitmap& bitmap)
{
    // The group's own axes are not drawn.
    for (auto& e : elements) e->paint(bitmap);
}

void SceneGroup::add(std::unique_ptr<SceneElement> element) { elements.push_back(std::move(element)); }

Point roundpoint(PointF p)
{
    // 2^28 keeps a line's products below 2^58 and lies far outside any bitmap.
    constexpr float reach = float(1 << 28);
    auto round = [&](float v) { return int32_t(std::nearbyint(std::clamp(std::isnan(v) ? 0.0f : v, -reach, reach))); };
    return {round(p.x), round(p.y)};
}

void drawline(Bitmap& bitmap, Point a, Point b, Color pen)
{
    if (bitmap.bytesperpixel < 3 || bitmap.empty()) return;
    const bool steep = std::abs(int64_t(b.y) - a.y) > std::abs(int64_t(b.x) - a.x);
    // Walk the major axis one pixel a step; the minor one follows rounded.
    const int64_t a0 = steep ? a.y : a.x, a1 = steep ? b.y : b.x;
    const int64_t m0 = steep ? a.x : a.y, m1 = steep ? b.x : b.y;
    const int64_t steps = std::abs(a1 - a0);
    // Zero steps means a equals b, since the major difference is the larger one; nothing is drawn,
    // as b itself is left out.
    if (steps == 0) return;
    const int64_t dir = a1 > a0 ? 1 : -1;
    const int64_t majorsize = steep ? bitmap.height : bitmap.width;
    const int64_t minorsize = steep ? bitmap.width : bitmap.height;
    // Only the steps whose major coordinate lies on the bitmap.
    const int64_t first = std::max<int64_t>(0, dir > 0 ? -a0 : a0 - (majorsize - 1));
    const int64_t last = std::min<int64_t>(steps - 1, dir > 0 ? majorsize - 1 - a0 : a0);
    for (int64_t i = first; i <= last; ++i) {
        const int64_t major = a0 + dir * i;
        // The minor coordinate is the floor of (2·i·dm + steps) / (2·steps) for either sign, which
        // is i·dm/steps rounded with halves up; from (0, 0) to (4, 1) this gives minor 0, 0, 1, 1.
        const int64_t num = 2 * i * (m1 - m0) + steps;
        const int64_t minor = m0 + (num >= 0 ? num / (2 * steps) : -((-num + 2 * steps - 1) / (2 * steps)));
        if (minor < 0 || minor >= minorsize) continue;
        uint8_t* p = steep ? bitmap.at(int(minor), int(major)) : bitmap.at(int(major), int(minor));
        p[0] = pen.b;
        p[1] = pen.g;
        p[2] = pen.r;
        if (bitmap.bytesperpixel == 4) p[3] = 0;
    }
}

} // namespace mirvo
