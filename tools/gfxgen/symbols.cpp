/*
 * Pictograms of the buttons as signed distance functions. symboldistance moves the point into
 * coordinates around the centre and picks a shape by name; each shape scales every length by s,
 * joins parts with min and cuts holes or gaps with max or by setting a part to 1e9. An unknown
 * name returns 1e9, so every pixel lies outside.
 */
#include "symbols.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "image.h"

namespace mirvo {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// A cog: a toothed disk with a hole.
float gear(float x, float y, float s)
{
    const float r = std::hypot(x, y), a = std::atan2(y, x);
    // A tripled cosine clipped to ±1 gives eight teeth with flat tops; the outer edge runs between
    // 0.27 × s and 0.45 × s.
    const float teeth = std::clamp(std::cos(a * 8) * 3.0f, -1.0f, 1.0f); // flat-topped teeth
    const float outer = r - s * (0.36f + 0.09f * teeth);
    const float hole = s * 0.15f - r;
    return std::max(outer, hole);
}

// Two beamed quavers.
float note(float x, float y, float s)
{
    auto head = [&](float hx, float hy) {
        // The note heads are ellipses turned by 0.45 radians.
        const float c = std::cos(-0.45f), sn = std::sin(-0.45f);
        const float u = (x - hx) * c - (y - hy) * sn, v = (x - hx) * sn + (y - hy) * c;
        return sdellipse(u, v, 0, 0, s * 0.14f, s * 0.095f);
    };
    const float w = s * 0.055f;
    const float h1 = head(-s * 0.2f, s * 0.28f), h2 = head(s * 0.24f, s * 0.2f);
    const float st1 = sdsegment(x, y, -s * 0.085f, s * 0.26f, -s * 0.085f, -s * 0.3f) - w;
    const float st2 = sdsegment(x, y, s * 0.355f, s * 0.18f, s * 0.355f, -s * 0.38f) - w;
    const float beam = sdsegment(x, y, -s * 0.085f, -s * 0.3f, s * 0.355f, -s * 0.38f) - w * 1.8f;
    return std::min({h1, h2, st1, st2, beam});
}

// The power sign: an open ring under a bar.
float power(float x, float y, float s)
{
    const float r = std::hypot(x, y), a = std::atan2(x, -y); // 0 straight up
    float ring = std::fabs(r - s * 0.3f) - s * 0.065f;
    // a is 0 straight up, so within 0.6 radians of the top the ring loses a slot about 0.2 × s
    // wide, where the bar stands.
    if (std::fabs(a) < 0.6f) ring = std::max(ring, s * 0.09f - std::fabs(x) * 0.9f);
    const float bar = sdsegment(x, y, 0, -s * 0.42f, 0, -s * 0.08f) - s * 0.065f;
    return std::min(ring, bar);
}

// A question mark built from an arc, a stem and a dot.
float question(float x, float y, float s)
{
    const float w = s * 0.075f;
    const float cy = -s * 0.16f, r = s * 0.19f;
    const float a = std::atan2(y - cy, x);
    float arc = std::fabs(std::hypot(x, y - cy) - r) - w;
    // With y downward, angles from 0.5π to 0.95π lie below and left of the arc centre; removing
    // them opens the hook.
    if (a > pi * 0.5f && a < pi * 0.95f) arc = 1e9f; // open at the lower left
    const float stem = sdsegment(x, y, 0, cy + r, 0, s * 0.14f) - w;
    const float dot = sdcircle(x, y, 0, s * 0.33f, w * 1.25f);
    return std::min({arc, stem, dot});
}

// A singing face: open mouth, and sound waves leaving to the right.
float face(float x, float y, float s)
{
    // The face is centred 0.14 × s left of the symbol centre, leaving room on the right for the
    // waves.
    const float fx = x + s * 0.14f;
    const float head = std::fabs(sdcircle(fx, y, 0, 0, s * 0.3f)) - s * 0.04f;
    const float eyes = std::min(sdcircle(fx, y, -s * 0.11f, -s * 0.08f, s * 0.045f), sdcircle(fx, y, s * 0.1f, -s * 0.08f, s * 0.045f));
    const float mouth = sdellipse(fx, y, 0, s * 0.13f, s * 0.1f, s * 0.075f);
    float waves = 1e9f;
    for (int i = 0; i < 2; ++i) {
        const float rr = s * (0.42f + 0.12f * i);
        const float a = std::atan2(y, fx);
        float w = std::fabs(std::hypot(fx, y) - rr) - s * 0.03f;
        // The waves are two rings of radius 0.42 × s and 0.54 × s, kept only within 0.55 radians
        // of the rightward axis.
        if (std::fabs(a) > 0.55f) w = 1e9f;
        waves = std::min(waves, w);
    }
    return std::min({head, eyes, mouth, waves});
}

} // namespace

float symboldistance(const std::string& name, float x, float y, float cx, float cy, float size)
{
    x -= cx;
    y -= cy;
    if (name == "gear") return gear(x, y, size);
    if (name == "note") return note(x, y, size);
    if (name == "power") return power(x, y, size);
    if (name == "question") return question(x, y, size);
    if (name == "face") return face(x, y, size);
    return 1e9f;
}

} // namespace mirvo
