#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "archives/archive.h"
#include "portable/audio_limiter.h"

namespace mirvo {

namespace {

const std::string archivepath = std::string(MIRVO_BUILD_DIR) + "/mus.dat";

std::vector<uint8_t> entrybytes(const std::string& name)
{
    const IndexArchive archive(archivepath);
    int64_t offset = 0;
    int32_t size = 0;
    if (!archive.findentry(name, offset, size)) return {};
    std::ifstream in(archivepath, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(offset);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    return in ? bytes : std::vector<uint8_t>{};
}

constexpr int renderrate = 44100;

// Renders the whole song once, up to where it would loop.
std::vector<float> render(openmpt::module& module)
{
    std::vector<float> out;
    std::vector<float> block(2 * 4096);
    while (size_t frames = module.read_interleaved_stereo(renderrate, 4096, block.data()))
        out.insert(out.end(), block.begin(), block.begin() + std::ptrdiff_t(frames * 2));
    return out;
}

// The longest stretch, in seconds, where both channels stay near silence.
double longestsilence(const float* samples, size_t frames)
{
    size_t run = 0, longest = 0;
    for (size_t i = 0; i < frames; ++i) {
        const bool quiet = std::fabs(samples[2 * i]) < 1e-3f && std::fabs(samples[2 * i + 1]) < 1e-3f;
        run = quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return double(longest) / renderrate;
}

const char* const modules[] = {"e.xm", "dupa2.xm", "kosmos.xm", "tramwaj.xm", "deszcz.xm"};

// The largest average of one channel over any second of the song, in steps
// of a tenth of a second: a constant offset the ear does not hear but that
// takes headroom and thumps when a note starts or stops.
double worstsecondmean(const std::vector<float>& pcm, int channel)
{
    const size_t frames = pcm.size() / 2, window = renderrate, hop = renderrate / 10;
    std::vector<double> sums(frames + 1, 0.0); // running sums: each window costs two lookups
    for (size_t i = 0; i < frames; ++i) sums[i + 1] = sums[i] + pcm[2 * i + size_t(channel)];
    double worst = 0;
    for (size_t start = 0; start + window <= frames; start += hop)
        worst = std::max(worst, std::fabs(sums[start + window] - sums[start]) / double(window));
    return worst;
}

} // namespace

// Every module plays, lasts 90 to 180 s to its loop point, has something to
// hear, stays below full scale and has no offset in any second of it.
TEST(MusAssets, ModulesPlayLongEnoughAndDoNotClip)
{
    for (const char* name : modules) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = entrybytes(name);
        ASSERT_FALSE(bytes.empty());
        std::ostringstream log;
        openmpt::module module(bytes, log);
        EXPECT_EQ(module.get_metadata("type"), "xm");
        EXPECT_GE(module.get_num_channels(), 4);
        const double duration = module.get_duration_seconds();
        EXPECT_GE(duration, 90.0);
        EXPECT_LE(duration, 180.0);

        const std::vector<float> pcm = render(module);
        float peak = 0;
        double energy = 0;
        for (float s : pcm) {
            peak = std::max(peak, std::fabs(s));
            energy += double(s) * s;
        }
        const double rms = std::sqrt(energy / double(std::max<size_t>(pcm.size(), 1)));
        EXPECT_LE(peak, 0.89f);
        EXPECT_LT(peak, Limiter::threshold) << "the limiter would change the music alone";
        EXPECT_GE(rms, 0.02);
        EXPECT_LT(longestsilence(pcm.data(), pcm.size() / 2), 2.0);
        for (int channel : {0, 1}) EXPECT_LE(worstsecondmean(pcm, channel), 0.005) << "channel " << channel;
    }
}

// Past its end a module goes back to its restart position with no silence
// at the seam.
TEST(MusAssets, ModulesLoopWithoutAGap)
{
    for (const char* name : modules) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = entrybytes(name);
        ASSERT_FALSE(bytes.empty());
        std::ostringstream log;
        openmpt::module module(bytes, log);
        module.set_repeat_count(1);
        // Notes held from before the seek must keep sounding after it.
        module.ctl_set_boolean("seek.sync_samples", true);
        module.set_position_seconds(module.get_duration_seconds() - 5.0);
        std::vector<float> pcm(2 * 10 * renderrate);
        const size_t frames = module.read_interleaved_stereo(renderrate, 10 * renderrate, pcm.data());
        ASSERT_EQ(frames, size_t(10 * renderrate)) << "the song does not go on past its end";
        EXPECT_LT(longestsilence(pcm.data(), frames), 0.25);
    }
}

// The button's sound: a RIFF WAVE of 16-bit PCM the audio layer can load,
// short, audible and unclipped.
TEST(MusAssets, ButtonSampleIsAShortWave)
{
    const std::vector<uint8_t> bytes = entrybytes("m2g.xwav");
    ASSERT_GE(bytes.size(), 44u);
    auto u16 = [&bytes](size_t at) { return uint32_t(bytes[at] | bytes[at + 1] << 8); };
    auto u32 = [&u16](size_t at) { return u16(at) | u16(at + 2) << 16; };
    ASSERT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(u32(4), bytes.size() - 8);
    ASSERT_EQ(std::memcmp(bytes.data() + 8, "WAVE", 4), 0);

    // Walk the chunks for the format and the data.
    uint32_t channels = 0, rate = 0, bits = 0, format = 0;
    size_t data = 0, datasize = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = u32(at + 4);
        ASSERT_LE(at + 8 + size, bytes.size());
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            format = u16(at + 8);
            channels = u16(at + 10);
            rate = u32(at + 12);
            bits = u16(at + 22);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            data = at + 8;
            datasize = size;
        }
        at += 8 + size + (size & 1);
    }
    EXPECT_EQ(format, 1u);
    EXPECT_EQ(bits, 16u);
    EXPECT_TRUE(channels == 1 || channels == 2);
    EXPECT_TRUE(rate == 22050 || rate == 44100);
    ASSERT_NE(data, 0u);
    ASSERT_GT(channels * rate, 0u);
    const double seconds = double(datasize) / (2.0 * channels * rate);
    EXPECT_GE(seconds, 0.5);
    EXPECT_LE(seconds, 1.5);

    int peak = 0;
    for (size_t i = 0; i + 1 < datasize; i += 2)
        peak = std::max(peak, std::abs(int(int16_t(u16(data + i)))));
    EXPECT_GT(peak, 8000);
    EXPECT_LT(peak, 32767);
    double sum = 0;
    for (size_t i = 0; i + 1 < datasize; i += 2) sum += int16_t(u16(data + i));
    EXPECT_LE(std::fabs(sum / double(datasize / 2)) / 32768, 0.005) << "offset";
}

} // namespace mirvo
