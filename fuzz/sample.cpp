// Decodes arbitrary bytes as the disk's sample, for a stereo and a mono
// output: a wave is refused or comes out as whole frames of finite values in
// -1..1, never longer than the length limit allows.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "music/wave.h"

using namespace mirvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const struct {
        int32_t rate;
        int channels;
    } outputs[] = {{44100, 2}, {11025, 1}};
    for (const auto& out : outputs) {
        const std::optional<std::vector<float>> frames = decodewave({data, size}, out.rate, out.channels);
        if (!frames) continue;
        if (frames->size() % size_t(out.channels) != 0) std::abort();
        const size_t most = size_t(out.channels) * (size_t(maxwaveseconds) * size_t(out.rate) + 1);
        if (frames->size() > most) std::abort();
        // At the lowest rate a byte of input is a frame: the output follows the input's size.
        if (frames->size() > size_t(out.channels) * (size * size_t(out.rate) / size_t(minwaverate) + 1)) std::abort();
        for (float v : *frames)
            if (!std::isfinite(v) || v < -1.0f || v > 1.0f) std::abort();
    }
    return 0;
}
