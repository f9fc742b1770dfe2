// The sample decoder: what it takes, what it refuses, and the conversion to
// the output's rate and channels.
#include <gtest/gtest.h>

#include <algorithm>

#include "audiofixtures.h"
#include "music/wave.h"

namespace mirvo {

using audiofixtures::ByteWriter;

namespace {

// A RIFF WAVE from its parts, so that every field can be damaged.
struct Wave {
    uint32_t tag = 1, channels = 1, rate = 8000, bits = 8;
    uint32_t align = 0;              // 0: channels x bytes a sample
    std::vector<uint8_t> data;
    int64_t datasize = -1;           // what the data chunk claims; -1: its real size
    std::vector<uint8_t> before;     // raw chunks ahead of "fmt "
    bool datafirst = false;

    std::vector<uint8_t> bytes() const
    {
        ByteWriter fmt, body;
        fmt.text("fmt ", 4);
        fmt.u32(16);
        fmt.u16(tag);
        fmt.u16(channels);
        fmt.u32(rate);
        fmt.u32(rate * channels * bits / 8);
        fmt.u16(align ? align : channels * bits / 8);
        fmt.u16(bits);
        ByteWriter d;
        d.text("data", 4);
        d.u32(datasize < 0 ? uint32_t(data.size()) : uint32_t(datasize));
        d.bytes.insert(d.bytes.end(), data.begin(), data.end());
        if (data.size() % 2) d.u8(0);

        body.text("WAVE", 4);
        body.bytes.insert(body.bytes.end(), before.begin(), before.end());
        const ByteWriter& first = datafirst ? d : fmt;
        const ByteWriter& second = datafirst ? fmt : d;
        body.bytes.insert(body.bytes.end(), first.bytes.begin(), first.bytes.end());
        body.bytes.insert(body.bytes.end(), second.bytes.begin(), second.bytes.end());
        ByteWriter w;
        w.text("RIFF", 4);
        w.u32(uint32_t(body.bytes.size()));
        w.bytes.insert(w.bytes.end(), body.bytes.begin(), body.bytes.end());
        return w.bytes;
    }
};

std::vector<uint8_t> silence8(size_t frames) { return std::vector<uint8_t>(frames, 0x80); }

std::optional<std::vector<float>> decode(const Wave& w, int32_t rate = 8000, int channels = 1)
{
    const std::vector<uint8_t> bytes = w.bytes();
    return decodewave(bytes, rate, channels);
}

struct LimitCase {
    const char* what;
    Wave wave;
    bool taken;
    size_t frames = 0; // at the wave's own rate, mono, when taken
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.what; }

class WaveLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(WaveLimits, TakenOrRefused)
{
    const LimitCase& c = GetParam();
    // Decoded at its own rate where the output can take it: frames come out one for one.
    const std::optional<std::vector<float>> out =
        decode(c.wave, std::clamp(int32_t(c.wave.rate), minwaverate, maxwaverate));
    ASSERT_EQ(out.has_value(), c.taken);
    if (out) {
        EXPECT_EQ(out->size(), c.frames);
    }
}

Wave withrate(uint32_t rate, size_t frames)
{
    Wave w;
    w.rate = rate;
    w.data = silence8(frames);
    return w;
}

Wave claiming(int64_t datasize, size_t frames)
{
    Wave w;
    w.data = silence8(frames);
    w.datasize = datasize;
    return w;
}

// A chunk ahead of the format whose size runs far past the input.
Wave hugechunkahead()
{
    Wave w;
    w.data = silence8(10);
    ByteWriter list;
    list.text("LIST", 4);
    list.u32(0xfffffff0);
    w.before = list.bytes;
    return w;
}

Wave oddchunkahead()
{
    Wave w;
    w.data = silence8(10);
    ByteWriter list;
    list.text("LIST", 4);
    list.u32(3);
    list.text("abc", 4); // three bytes and the pad byte
    w.before = list.bytes;
    return w;
}

Wave field(uint32_t Wave::*member, uint32_t value)
{
    Wave w;
    w.data = silence8(8);
    w.*member = value;
    return w;
}

INSTANTIATE_TEST_SUITE_P(
    Sample, WaveLimits,
    testing::Values(LimitCase{"rate_1Hz", withrate(1, 10), false},
                    LimitCase{"rate_3999", withrate(3999, 10), false},
                    LimitCase{"rate_4000", withrate(4000, 10), true, 10},
                    LimitCase{"rate_192000", withrate(192000, 10), true, 10},
                    LimitCase{"rate_192001", withrate(192001, 10), false},
                    LimitCase{"length_30s", withrate(4000, 30 * 4000), true, 30 * 4000},
                    LimitCase{"length_30s_and_a_frame", withrate(4000, 30 * 4000 + 1), false},
                    LimitCase{"empty_data_is_silence", withrate(8000, 0), true, 0},
                    LimitCase{"data_claims_more_than_there_is", claiming(1000, 10), true, 10},
                    LimitCase{"data_claims_4GB", claiming(0xffffffff, 10), true, 10},
                    LimitCase{"data_claims_less", claiming(4, 10), true, 4},
                    LimitCase{"chunk_ahead_claims_4GB", hugechunkahead(), false},
                    LimitCase{"odd_chunk_ahead_is_padded", oddchunkahead(), true, 10},
                    LimitCase{"data_before_format", [] {
                                  Wave w = withrate(8000, 4);
                                  w.datafirst = true;
                                  return w;
                              }(), false},
                    LimitCase{"float_format", field(&Wave::tag, 3), false},
                    LimitCase{"24_bits", field(&Wave::bits, 24), false},
                    LimitCase{"3_channels", field(&Wave::channels, 3), false},
                    LimitCase{"no_channels", field(&Wave::channels, 0), false},
                    LimitCase{"padded_frames", field(&Wave::align, 4), false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Wave, DamagedContainerIsRefused)
{
    const std::vector<uint8_t> good = withrate(8000, 10).bytes();
    std::vector<std::vector<uint8_t>> damaged = {{}, {good.begin(), good.begin() + 11}};
    for (size_t cut : {20, 30, 35}) damaged.emplace_back(good.begin(), good.begin() + long(cut)); // inside "fmt "
    damaged.push_back(good);
    damaged.back()[0] = 'X'; // not RIFF
    damaged.push_back(good);
    damaged.back()[8] = 'X'; // not WAVE
    for (const std::vector<uint8_t>& bytes : damaged) EXPECT_FALSE(decodewave(bytes, 8000, 1)) << bytes.size();
    EXPECT_TRUE(decodewave(good, 8000, 1));
}

TEST(Wave, OutputFormatOutsideTheBoundsIsRefused)
{
    const std::vector<uint8_t> good = withrate(8000, 10).bytes();
    EXPECT_FALSE(decodewave(good, 3999, 2));
    EXPECT_FALSE(decodewave(good, 192001, 2));
    EXPECT_FALSE(decodewave(good, 44100, 0));
    EXPECT_FALSE(decodewave(good, 44100, 3));
}

TEST(Wave, SamplesAndChannelsConvert)
{
    Wave eight; // unsigned: 0x80 is the middle
    eight.data = {0x80, 0xc0, 0x00, 0x40};
    EXPECT_EQ(decode(eight), (std::vector<float>{0, 0.5f, -1, -0.5f}));
    EXPECT_EQ(decode(eight, 8000, 2), (std::vector<float>{0, 0, 0.5f, 0.5f, -1, -1, -0.5f, -0.5f}));

    Wave sixteen; // signed little-endian; a stereo pair becomes its mean in mono
    sixteen.bits = 16;
    sixteen.channels = 2;
    ByteWriter d;
    for (int16_t v : {16384, -16384, -32768, 0, 8192, 8192}) d.u16(uint16_t(v));
    sixteen.data = d.bytes;
    EXPECT_EQ(decode(sixteen, 8000, 2), (std::vector<float>{0.5f, -0.5f, -1, 0, 0.25f, 0.25f}));
    EXPECT_EQ(decode(sixteen, 8000, 1), (std::vector<float>{0, -0.5f, 0.25f}));
}

TEST(Wave, RateConvertsByLinearSteps)
{
    Wave w;
    w.data = {0x80, 0xc0, 0x80, 0x40};
    // Twice the rate: a point between each pair, the last frame held.
    EXPECT_EQ(decode(w, 16000), (std::vector<float>{0, 0.25f, 0.5f, 0.25f, 0, -0.25f, -0.5f, -0.5f}));
    // Half the rate: every other frame.
    Wave h;
    h.data = {0x80, 0xc0, 0x40, 0x00};
    EXPECT_EQ(decode(h, 4000), (std::vector<float>{0, -0.5f}));
    // 8000 to 11025 Hz: 4 frames take 5.5 output frames, rounded up.
    EXPECT_EQ(decode(w, 11025)->size(), 6u);
}

} // namespace

} // namespace mirvo
