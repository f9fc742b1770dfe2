// The limiter on the mix bus: overlapping sounds never reach full scale, and
// what stays below the threshold, the music alone included, comes out bit for
// bit as it did before there was a limiter.
#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.hpp>

#include <cmath>
#include <cstring>
#include <sstream>

#include "audiofixtures.h"
#include "archives/archive.h"
#include "portable/audio_limiter.h"
#include "portable/audio_mixer.h"

namespace mirvo {

namespace {

constexpr double pi = 3.14159265358979323846;

// A 440 Hz tone at 0.5, a burst at `loud` from 50 ms to 150 ms, then the tone
// again; the burst is a chord, as overlapping sounds are.
std::vector<float> burst(int32_t rate, int channels, float loud)
{
    const size_t frames = size_t(rate) * 7 / 10;
    std::vector<float> out(frames * size_t(channels));
    for (size_t f = 0; f < frames; ++f) {
        const double t = double(f) / rate;
        const bool inside = t >= 0.05 && t < 0.15;
        double v = 0.5 * std::sin(2 * pi * 440 * t);
        if (inside) v = loud * (0.5 * std::sin(2 * pi * 440 * t) + 0.3 * std::sin(2 * pi * 554 * t) + 0.2 * std::sin(2 * pi * 659 * t));
        for (int c = 0; c < channels; ++c) out[f * size_t(channels) + size_t(c)] = float(c == 0 ? v : 0.8 * v);
    }
    return out;
}

float largeststep(const std::vector<float>& s, int channels)
{
    float most = 0;
    for (size_t i = size_t(channels); i < s.size(); ++i) most = std::max(most, std::fabs(s[i] - s[i - size_t(channels)]));
    return most;
}

struct BurstCase {
    int32_t rate;
    int channels;
    float loud; // the burst's peak, over full scale
};

class LimiterBurst : public testing::TestWithParam<BurstCase> {};

TEST_P(LimiterBurst, HoldsTheBurstUnderTheCeilingAndRecovers)
{
    const BurstCase c = GetParam();
    const std::vector<float> in = burst(c.rate, c.channels, c.loud);
    std::vector<float> out = in;
    Limiter limiter(c.rate);
    const size_t frames = in.size() / size_t(c.channels);
    std::vector<float> gains(frames);
    for (size_t f = 0; f < frames; ++f) {
        limiter.process(out.data() + f * size_t(c.channels), 1, c.channels);
        gains[f] = limiter.gain();
    }
    auto frameat = [&](double seconds) { return size_t(seconds * c.rate); };

    for (size_t i = 0; i < frameat(0.05) * size_t(c.channels); ++i)
        ASSERT_EQ(std::memcmp(&out[i], &in[i], sizeof(float)), 0) << "changed below the threshold at " << i;
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, Limiter::ceiling * 1.000001f);
    EXPECT_GT(peak, Limiter::threshold * 0.95f) << "held far lower than needed";

    // Within a millisecond of the burst's first peak the gain has come down
    // to what the peaks need.
    const size_t start = frameat(0.05);
    size_t first = start;
    while (std::fabs(in[first * size_t(c.channels)]) <= Limiter::threshold) ++first;
    float needed = 1;
    for (size_t f = start; f < frameat(0.15); ++f) needed = std::min(needed, Limiter::threshold / std::fabs(in[f * size_t(c.channels)]));
    EXPECT_LE(gains[first + frameat(0.001)], Limiter::threshold / std::fabs(in[first * size_t(c.channels)]) * 1.02f);
    EXPECT_GE(*std::min_element(gains.begin(), gains.end()), needed * 0.9f) << "lowered far more than needed";

    // Back near 1 within 100 ms of the burst's end, exactly 1 soon after,
    // and from then on the samples pass untouched again.
    EXPECT_GE(gains[frameat(0.25)], 0.95f);
    EXPECT_EQ(gains[frameat(0.6)], 1.0f);
    for (size_t i = frameat(0.6) * size_t(c.channels); i < in.size(); ++i)
        ASSERT_EQ(std::memcmp(&out[i], &in[i], sizeof(float)), 0) << "changed after recovery at " << i;

    // No step from one frame to the next larger than the input's own.
    EXPECT_LE(largeststep(out, c.channels), largeststep(in, c.channels));
}

INSTANTIATE_TEST_SUITE_P(RatesChannelsLevels, LimiterBurst,
                         testing::Values(BurstCase{44100, 2, 2.5f}, BurstCase{44100, 1, 8.0f}, BurstCase{22050, 2, 1.2f},
                                         BurstCase{11025, 1, 3.0f}, BurstCase{48000, 2, 5.0f}, BurstCase{4000, 2, 2.0f}),
                         [](const auto& info) {
                             const BurstCase& c = info.param;
                             return std::to_string(c.rate) + (c.channels == 2 ? "stereo" : "mono") + "x" +
                                    std::to_string(int(c.loud * 10));
                         });

TEST(Limiter, AStepUpIsNeverSteeperThanTheInput)
{
    // A sum that jumps straight from silence to four times full scale.
    std::vector<float> in(4410 * 2, 0.0f);
    for (size_t i = 200; i < in.size(); ++i) in[i] = 4.0f;
    std::vector<float> out = in;
    Limiter limiter(44100);
    limiter.process(out.data(), in.size() / 2, 2);
    EXPECT_LE(largeststep(out, 2), largeststep(in, 2));
    for (float s : out) ASSERT_LE(s, Limiter::ceiling * 1.000001f);
    EXPECT_NEAR(out.back(), Limiter::threshold, 1e-3);
}

// The built disk: "e.xm" and the button's sound from "mus.dat".
struct Disk {
    std::string file = std::string(MIRVO_BUILD_DIR) + "/mus.dat";
    IndexArchive archive{file};
    uint32_t load(MixerDevice& mixer, const std::string& name, bool sample)
    {
        int64_t offset = 0;
        int32_t size = 0;
        if (!archive.findentry(name, offset, size)) return 0;
        return sample ? mixer.sampleload(file, offset, size, 65535, 0)
                      : mixer.musicload(file, offset, size, AudioDevice::flagloop);
    }
};

struct Format {
    const char* what;
    uint32_t flags;
    int32_t rate;
};

std::string formatname(const testing::TestParamInfo<Format>& info) { return info.param.what; }

// Each output sample as a signed value around 0, whatever its format.
std::vector<int> renderall(MixerDevice& mixer, int frames)
{
    const size_t count = size_t(frames) * size_t(mixer.channels());
    std::vector<uint8_t> bytes(count * size_t(mixer.bytespersample()));
    mixer.render(bytes.data(), frames);
    std::vector<int> out(count);
    for (size_t i = 0; i < count; ++i) {
        if (mixer.bytespersample() == 1) {
            out[i] = int(bytes[i]) - 128;
        } else {
            int16_t v;
            std::memcpy(&v, bytes.data() + 2 * i, 2);
            out[i] = v;
        }
    }
    return out;
}

class OverlappingPresses : public testing::TestWithParam<Format> {};

// Eight presses of the speaker button 80 ms apart over the first module at
// volume 100: without the limiter hundreds of samples clip.
TEST_P(OverlappingPresses, NeverReachFullScale)
{
    const Format f = GetParam();
    Disk disk;
    MixerDevice mixer;
    ASSERT_TRUE(mixer.init(AudioDevice::defaultdevice, f.rate, f.flags));
    const uint32_t module = disk.load(mixer, "e.xm", false), sample = disk.load(mixer, "m2g.xwav", true);
    ASSERT_NE(module, 0u);
    ASSERT_NE(sample, 0u);
    mixer.musicplay(module);
    const bool eightbit = mixer.bytespersample() == 1;
    const int top = eightbit ? 127 : 32767, bottom = eightbit ? -127 : -32767; // -128 / -32768 included below
    renderall(mixer, f.rate);
    std::vector<int> out;
    for (int press = 0; press < 8; ++press) {
        mixer.sampleplay(sample);
        std::vector<int> part = renderall(mixer, f.rate * 80 / 1000);
        out.insert(out.end(), part.begin(), part.end());
    }
    std::vector<int> tail = renderall(mixer, f.rate);
    out.insert(out.end(), tail.begin(), tail.end());

    const auto fullscale = std::count_if(out.begin(), out.end(), [&](int s) { return s >= top || s <= bottom; });
    EXPECT_EQ(fullscale, 0);
    const int peak = std::abs(*std::max_element(out.begin(), out.end(), [](int a, int b) { return std::abs(a) < std::abs(b); }));
    EXPECT_GT(peak, int(top * Limiter::threshold)) << "the presses were not loud enough to need the limiter";
}

INSTANTIATE_TEST_SUITE_P(Formats, OverlappingPresses,
                         testing::Values(Format{"stereo16", 0, 44100}, Format{"mono16", AudioDevice::flagmono, 44100},
                                         Format{"stereo8", AudioDevice::flag8bits, 44100},
                                         Format{"mono8", AudioDevice::flag8bits | AudioDevice::flagmono, 44100},
                                         Format{"stereo16at22050", 0, 22050},
                                         Format{"mono8at11025", AudioDevice::flag8bits | AudioDevice::flagmono, 11025}),
                         formatname);

// What the output was before there was a limiter: libopenmpt's samples
// rounded to the nearest step after clipping.
int converted(float v, bool eightbit)
{
    v = std::clamp(v, -1.0f, 1.0f);
    return eightbit ? int(int32_t(v * 127.0f + 128.5f)) - 128 : int(int32_t(v * 32767.0f + 32768.5f) - 32768);
}

class MusicAlone : public testing::TestWithParam<Format> {};

// Every module of the disk and the test module, 10 s each at volume 100.
TEST_P(MusicAlone, IsBitIdenticalToTheUnlimitedOutput)
{
    const Format f = GetParam();
    Disk disk;
    const std::vector<uint8_t> fixture = audiofixtures::makexm();
    const std::string fixturefile = audiofixtures::writescratch("limiter.xm", fixture);
    for (const char* name : {"fixture", "e.xm", "dupa2.xm", "kosmos.xm", "tramwaj.xm", "deszcz.xm"}) {
        SCOPED_TRACE(name);
        MixerDevice mixer;
        ASSERT_TRUE(mixer.init(AudioDevice::defaultdevice, f.rate, f.flags));
        std::vector<uint8_t> bytes;
        uint32_t module = 0;
        if (std::string(name) == "fixture") {
            bytes = fixture;
            module = mixer.musicload(fixturefile, 0, int32_t(fixture.size()), AudioDevice::flagloop);
        } else {
            int64_t offset = 0;
            int32_t size = 0;
            ASSERT_TRUE(disk.archive.findentry(name, offset, size));
            bytes.resize(size_t(size));
            ASSERT_EQ(ArchiveFile(disk.file).readat(offset, bytes.data(), bytes.size()), bytes.size());
            module = disk.load(mixer, name, false);
        }
        ASSERT_NE(module, 0u);
        mixer.musicplay(module);
        std::ostringstream log;
        openmpt::module reference(bytes, log);
        reference.set_repeat_count(-1);

        const int channels = mixer.channels();
        const bool eightbit = mixer.bytespersample() == 1;
        // libopenmpt's last bit depends on how the output is cut up: read
        // it in the blocks the mixer reads.
        const int block = MixerDevice::chunkframes;
        std::vector<float> pcm(size_t(block) * size_t(channels));
        for (int done = 0; done < 10 * f.rate; done += block) {
            const std::vector<int> out = renderall(mixer, block);
            if (channels == 2)
                reference.read_interleaved_stereo(f.rate, block, pcm.data());
            else
                reference.read(f.rate, block, pcm.data());
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_EQ(out[i], converted(pcm[i], eightbit)) << "sample " << size_t(done) * size_t(channels) + i;
        }
    }
    std::filesystem::remove(fixturefile);
}

INSTANTIATE_TEST_SUITE_P(Formats, MusicAlone,
                         testing::Values(Format{"stereo16", 0, 44100},
                                         Format{"mono8at22050", AudioDevice::flag8bits | AudioDevice::flagmono, 22050}),
                         formatname);

} // namespace

} // namespace mirvo
