#include "portable/audio_limiter.h"

#include <algorithm>
#include <cmath>

namespace mirvo {

namespace {
// The gain counts as recovered when it is this close to 1: what is left
// would move a 16-bit sample by less than half a step.
constexpr double recovered = 1.0 - 1.0 / 65536;

float framepeak(const float* frame, int channels)
{
    float peak = std::fabs(frame[0]);
    for (int c = 1; c < channels; ++c) peak = std::max(peak, std::fabs(frame[c]));
    return peak;
}
} // namespace

Limiter::Limiter(int32_t rate)
    : attack(std::exp(-1.0 / (attackseconds * rate))), release(std::exp(-1.0 / (releaseseconds * rate))),
      holdframes(int32_t(std::lround(holdseconds * rate)))
{
}

void Limiter::process(float* samples, size_t frames, int channels)
{
    for (size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * size_t(channels);
        const float peak = framepeak(frame, channels);
        // The common case: nothing to do, and nothing done to the samples.
        if (current == 1 && peak <= threshold) continue;
        engage(frame, channels, peak);
    }
}

void Limiter::engage(float* frame, int channels, float peak)
{
    const double wanted = peak > threshold ? double(threshold) / peak : 1.0;
    if (wanted <= current) {
        current = wanted + (current - wanted) * attack;
        holdleft = holdframes;
    } else if (holdleft > 0) {
        // Between the peaks of a wave the gain stays down: rising and
        // falling again within each cycle would distort it.
        --holdleft;
    } else {
        current = std::min(wanted, 1.0 - (1.0 - current) * release);
        if (current >= recovered) current = 1;
    }
    // The attack is quick, not instant: whatever it has not yet taken off
    // is taken here, so that no frame passes the ceiling.
    if (peak * current > ceiling) current = ceiling / peak;
    const float g = float(current);
    for (int c = 0; c < channels; ++c) frame[c] *= g;
}

} // namespace mirvo
