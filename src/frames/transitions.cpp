#include "frames/transitions.h"

#include <algorithm>
#include <cstring>

#include "frames/framebuffers.h"
#include "frames/rounding.h"

namespace mirvo {

namespace {

constexpr int tile = 40;

long double nextrandom(uint32_t& dissolveseed)
{
    dissolveseed = dissolveseed * 134775813u + 1u;
    return (long double)dissolveseed / 4294967296.0L;
}

// q + floor((r - q) * L / 256) equals (q * (256 - L) + r * L) >> 8 for every
// q, r, L in 0..255, and the second form has only non-negative 16-bit terms,
// which the compiler turns into wide vector code. The clone is chosen by a
// resolver the loader runs before ThreadSanitizer's runtime has started, which
// the sanitizer's instrumentation of the resolver does not survive: its builds
// take the default code.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default")))
#endif
void blendframe(const uint8_t* __restrict q, const uint8_t* __restrict r, uint8_t* __restrict d, size_t n,
                int level)
{
    const uint16_t a = uint16_t(256 - level), b = uint16_t(level);
    // Blocks of a fixed length let the compiler vectorise even at -O2.
    constexpr size_t block = 64;
    size_t i = 0;
    for (; i + block <= n; i += block)
        for (size_t j = 0; j < block; ++j) d[i + j] = uint8_t(uint16_t(q[i + j] * a + r[i + j] * b) >> 8);
    for (; i < n; ++i) d[i] = uint8_t(uint16_t(q[i] * a + r[i] * b) >> 8);
}

void crossfade(const Bitmap& fadefrom, const Bitmap& fadeto, Bitmap& backbuffer, float t)
{
    const int level = roundeven((long double)t * 255);
    blendframe(fadefrom.pixels.data(), fadeto.pixels.data(), backbuffer.pixels.data(), backbuffer.pixels.size(),
               level);
}

void dissolve(const Bitmap& fadefrom, const Bitmap& fadeto, const float (&dissolvegrid)[12][16], Bitmap& backbuffer,
              float t)
{
    std::memcpy(backbuffer.pixels.data(), fadeto.pixels.data(), fadeto.pixels.size());
    for (int j = 0; j < 12; ++j) {
        for (int k = 0; k < 16; ++k) {
            const long double g = dissolvegrid[j][k];
            const long double fall = t * 30 * g;
            const int x = roundeven(t * 200 * g + tile * k);
            const int y = roundeven(fall * fall + tile * j);
            if (x > framewidth - 1 || y > frameheight - 1) continue;
            // Tiles never move left or up, so only the right and bottom edges clip.
            const int w = std::min(x + tile - 1, framewidth - 1) - x + 1;
            const int h = std::min(y + tile - 1, frameheight - 1) - y + 1;
            for (int row = 0; row < h; ++row)
                std::memcpy(backbuffer.at(x, y + row), fadefrom.at(tile * k, tile * j + row), size_t(w) * 3);
        }
    }
}

} // namespace

void Transition::starttransition(TransitionKind kind)
{
    transitionkind = kind;
    fadefrom = newframebitmap();
    fadeto = newframebitmap();
    if (kind != TransitionKind::dissolve) return;
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 16; ++c) dissolvegrid[r][c] = float(1 - nextrandom(dissolveseed) * (r + c) * (1.0L / 52));
}

void Transition::drawtransition(float t, Bitmap& backbuffer)
{
    // A kind made from a number that names none draws nothing.
    if (transitionkind != TransitionKind::fade && transitionkind != TransitionKind::dissolve) return;
    if (t <= 0) {
        backbuffer.pixels = fadefrom.pixels;
        return;
    }
    if (t >= 1) {
        backbuffer.pixels = fadeto.pixels;
        return;
    }
    if (transitionkind == TransitionKind::fade)
        crossfade(fadefrom, fadeto, backbuffer, t);
    else
        dissolve(fadefrom, fadeto, dissolvegrid, backbuffer, t);
}

void Transition::endtransition()
{
    fadefrom = Bitmap();
    fadeto = Bitmap();
}

} // namespace mirvo
