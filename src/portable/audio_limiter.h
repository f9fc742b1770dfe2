#pragma once
#include <cstddef>
#include <cstdint>

namespace mirvo {

// The last stage of the mix bus. Overlapping sounds can add up past full
// scale, which the output would clip into a flat top and a harsh crackle; the
// limiter lowers the gain instead. It looks at each frame's loudest channel
// (the channels share one gain, so the stereo picture does not move):
// - while the frames stay at or below `threshold` and the gain is back at 1
//   it does nothing at all, so the output is bit for bit what it would be
//   without it;
// - above the threshold the gain falls towards threshold / peak within a
//   millisecond, and never lets a frame out above `ceiling`;
// - when the loud passage ends the gain returns to 1 over about 100 ms.
// The gain moves continuously, so the limiter adds no step of its own.
class Limiter {
public:
    // Everything the music alone reaches passes untouched: the modules of
    // the disk peak below 0.89.
    static constexpr float threshold = 0.9f;
    // Below the largest value 8-bit output can hold short of full scale.
    static constexpr float ceiling = 0.97f;
    // Attack time constant: five of them, 99 % of the way, fit a millisecond.
    static constexpr double attackseconds = 0.0002;
    // Held this long after the last frame that needed it, longer than the
    // time between two peaks of a bass note ...
    static constexpr double holdseconds = 0.010;
    // ... then released with this time constant: 97 % of the way back
    // within 100 ms.
    static constexpr double releaseseconds = 0.025;

    explicit Limiter(int32_t rate = 44100);

    // Limits `frames` frames of interleaved samples in place.
    void process(float* samples, size_t frames, int channels);
    float gain() const { return float(current); }

private:
    void engage(float* frame, int channels, float peak);

    // Shares of the distance to the target kept each frame. The gain is
    // double: near 1 a float could not take the release's last small steps.
    double attack;
    double release;
    int32_t holdframes;
    int32_t holdleft = 0;
    double current = 1;
};

} // namespace mirvo
