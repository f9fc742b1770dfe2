// The audio layer rendered into memory: modules, samples, master volume and
// the output formats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "audiofixtures.h"
#include "base/settings.h"
#include "archives/archives.h"
#include "music/musicplayer.h"
#include "portable/audio_mixer.h"

namespace mirvo {

using audiofixtures::makewave;
using audiofixtures::makexm;
using audiofixtures::writescratch;

namespace {

// Output rate for most tests here. At 44100 Hz, rate / 10 is 4410 frames (100 ms) and rate / 50 is
// 882 frames (20 ms).
constexpr int32_t rate = 44100;
// 32768 / 4 = 8192, which is the level of the dc.xwav wave.
constexpr int16_t quarter = 8192; // a quarter of full scale
// Integer division gives 8192 / 100 = 81, so a resampled level within 81 of 8192 counts as a
// match.
constexpr int near = quarter / 100; // what resampling a wave may take off its level

// A scratch "mus.dat" with a module and samples, and where each entry lies.
class MixerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Six entries: the module, a 2205-frame wave at 22050 Hz (100 ms) held at quarter level,
        // two 300-byte runs of 0x55 that must be rejected, a 1 Hz wave, and a wave with no frames.
        archive = writescratch("mixer-mus.dat",
                               writearchive({{"t.xm", makexm()},
                                             {"dc.xwav", makewave(22050, 1, quarter, 2205)},
                                             {"bad.xm", std::vector<uint8_t>(300, 0x55)},
                                             {"bad.xwav", std::vector<uint8_t>(300, 0x55)},
                                             {"slow.xwav", makewave(1, 1, quarter, 10)},
                                             {"empty.xwav", makewave(22050, 2, 0, 0)}}));
        // Entries are found by name only through musdata, so it must be set before any loadmodule,
        // loadsample or MusicPlayer call.
        archives.musdata = std::make_unique<IndexArchive>(archive);
    }
    void TearDown() override
    {
        // Each test writes its own scratch archive, and this removes it so the next test starts
        // fresh.
        std::filesystem::remove(archive);
    }

    // Looks up the entry's byte range in the archive and loads it as a looping module. The
    // returned handle is 0 when loading fails.
    uint32_t loadmodule(MixerDevice& mixer, const std::string& name)
    {
        // Both values start at zero so the range is defined even if the lookup writes nothing.
        int64_t offset = 0;
        int32_t size = 0;
        archives.musicentry(name, offset, size);
        return mixer.musicload(archive, offset, size, AudioDevice::flagloop);
    }
    // Same lookup as loadmodule, but the range is loaded as a sample. A return of 0 means the load
    // failed.
    uint32_t loadsample(MixerDevice& mixer, const std::string& name)
    {
        int64_t offset = 0;
        int32_t size = 0;
        archives.musicentry(name, offset, size);
        return mixer.sampleload(archive, offset, size, 65535, 0);
    }

    std::string archive;
    Settings settings;
    Archives archives;
};

// Sizes the buffer as frames × channels interleaved 16-bit values; 4410 stereo frames make 8820
// values. Only use it on mixers opened without flag8bits.
std::vector<int16_t> render16(MixerDevice& mixer, int frames)
{
    std::vector<int16_t> out(size_t(frames) * size_t(mixer.channels()));
    mixer.render(reinterpret_cast<uint8_t*>(out.data()), frames);
    return out;
}

// Returns the largest absolute value, or 0 for silence or an empty vector. Widening to int keeps
// abs(-32768) from overflowing.
int peak(const std::vector<int16_t>& samples)
{
    int most = 0;
    for (int16_t s : samples) most = std::max(most, std::abs(int(s)));
    return most;
}

TEST_F(MixerTest, PlayerModuleIsAudibleAndStopIsSilence)
{
    MixerDevice mixer;
    MusicPlayer player(mixer, settings, archives);
    player.openoutput();
    player.play("t.xm");
    ASSERT_EQ(player.state(), "t.xm");
    // MusicPlayer opened the output itself, so the mixer is initialised here without a direct init
    // call.
    EXPECT_GT(peak(render16(mixer, rate / 10)), 1000);

    player.play("@stop");
    player.playsample("dc.xwav");
    // After "@stop" the test expects neither the module nor the sample to be heard.
    EXPECT_EQ(peak(render16(mixer, rate / 10)), 0);

    player.play("t.xm");
    EXPECT_GT(peak(render16(mixer, rate / 10)), 1000);
    player.closeoutput();
    // After closeoutput, rendering must give only silence.
    EXPECT_EQ(peak(render16(mixer, rate / 10)), 0);
}

TEST_F(MixerTest, ModuleKeepsPlayingWhenLooped)
{
    MixerDevice mixer;
    ASSERT_TRUE(mixer.init(AudioDevice::defaultdevice, rate, 0));
    mixer.musicplay(loadmodule(mixer, "t.xm"));
    // 132300 frames run the module's pattern several times over; flagloop keeps it audible past
    // its end.
    render16(mixer, rate * 3); // several passes of the 16-row pattern
    EXPECT_GT(peak(render16(mixer, rate / 10)), 1000);
}

TEST_F(MixerTest, VolumeFiftyHalvesTheAmplitude)
{
    MixerDevice full, half;
    for (MixerDevice* mixer : {&full, &half}) {
        ASSERT_TRUE(mixer->init(AudioDevice::defaultdevice, rate, 0));
        mixer->musicplay(loadmodule(*mixer, "t.xm"));
    }
    half.setvolume(50);
    EXPECT_EQ(half.getvolume(), 50);
    // Both mixers play the same module from the start, so any frame differs only by the volume
    // factor.
    std::vector<int16_t> a = render16(full, rate / 5), b = render16(half, rate / 5);
    // 882 frames × 2 channels = 1764 values (20 ms) are skipped before comparing.
    size_t settled = size_t(rate / 50) * 2; // past the volume ramp
    ASSERT_GT(peak(a), 1000);
    // A tolerance of 1 covers rounding; a[i] = 1001 gives 500.5.
    for (size_t i = settled; i < a.size(); ++i) ASSERT_NEAR(b[i], a[i] / 2.0, 1.0) << "at " << i;
}

TEST_F(MixerTest, VolumeChangeGlidesOverAFewMilliseconds)
{
    MixerDevice mixer;
    ASSERT_TRUE(mixer.init(AudioDevice::defaultdevice, rate, 0));
    uint32_t sample = loadsample(mixer, "dc.xwav");
    mixer.sampleplay(sample);
    // The first 10 ms bring the wave to its steady level before the volume drops.
    render16(mixer, rate / 100);
    mixer.setvolume(0);
    std::vector<int16_t> out = render16(mixer, rate / 50);
    // No jump between two frames, and silent well within the 20 ms.
    int previous = quarter;
    // Stepping by 2 reads only the left channel of each stereo frame.
    for (size_t i = 0; i < out.size(); i += 2) {
        // Each frame may move at most 8192 / 50 = 163, so a drop from the full level takes at
        // least 50 frames.
        ASSERT_LE(std::abs(out[i] - previous), quarter / 50) << "frame " << i / 2;
        previous = out[i];
    }
    EXPECT_EQ(out.back(), 0);
}

TEST_F(MixerTest, TwoQuickSamplePlaysOverlap)
{
    MixerDevice mixer;
    ASSERT_TRUE(mixer.init(AudioDevice::defaultdevice, rate, 0));
    uint32_t sample = loadsample(mixer, "dc.xwav"); // 100 ms
    ASSERT_NE(sample, 0u);
    mixer.sampleplay(sample);
    // The second play of the same handle starts 20 ms into the first one.
    std::vector<int16_t> one = render16(mixer, rate / 50);
    mixer.sampleplay(sample);
    std::vector<int16_t> two = render16(mixer, rate / 50);
    EXPECT_NEAR(one[one.size() / 2], quarter, near);
    // Both playbacks add, so the mid-block value should sit near 16384.
    EXPECT_NEAR(two[two.size() / 2], 2 * quarter, 2 * near);

    // 3087 frames (70 ms) bring the first playback to 110 ms, past its 100 ms end. The second is
    // then at 90 ms and still playing.
    render16(mixer, rate * 7 / 100); // the first playback ends, the second goes on
    EXPECT_NEAR(render16(mixer, 10)[0], quarter, near);
    // Stopping by handle silences the playback still running.
    mixer.samplestop(sample);
    EXPECT_EQ(peak(render16(mixer, 10)), 0);
}

// Only the module is read ahead, in whole chunks: a sample played, or a
// volume set, between two renders of odd sizes acts on the first frame of
// the next one, and the music under it stays the module's own.
TEST_F(MixerTest, APressActsOnTheNextFrameRenderedWhateverTheChunks)
{
    MixerDevice plain, pressed;
    uint32_t sample = 0;
    for (MixerDevice* mixer : {&plain, &pressed}) {
        ASSERT_TRUE(mixer->init(AudioDevice::defaultdevice, rate, 0));
        sample = loadsample(*mixer, "dc.xwav");
        mixer->musicplay(loadmodule(*mixer, "t.xm"));
    }
    // Both mixers have played the same 1500 frames, so their music stays in step.
    const std::vector<int16_t> before = render16(plain, 1500);
    EXPECT_EQ(render16(pressed, 1500), before); // 476 frames of a chunk are left ahead
    // The press falls between two renders of sizes that are not whole chunks.
    pressed.sampleplay(sample);
    std::vector<int16_t> music = render16(plain, 300), both = render16(pressed, 300);
    // Subtracting the plain music leaves just the wave, from frame 0 onwards.
    for (size_t i = 0; i < music.size(); ++i) EXPECT_NEAR(both[i] - music[i], quarter, near) << "frame " << i / 2;
    pressed.samplestop(sample);
    EXPECT_EQ(render16(pressed, 300), render16(plain, 300));

    pressed.setvolume(0);
    music = render16(plain, 400);
    both = render16(pressed, 400);
    EXPECT_NE(both[0], music[0]); // the ramp down begins on the first frame
    // Skips the ramp frames plus one (two values per frame); after that the output must be all
    // zero.
    EXPECT_EQ(peak({both.begin() + 2 * int(MixerDevice::volumerampseconds * rate + 1), both.end()}), 0);
}

// For 8-bit output the quarter level is 128 + 8192 / 256 = 160.
struct FormatCase {
    const char* what;
    uint32_t flags;
    int channels;
    int bytes;
    int32_t silence; // value of a silent sample
    int32_t level;   // value of the quarter-scale sample
};

// Lets googletest print a parameter by its name instead of its bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.what; }

class OutputFormat : public MixerTest, public testing::WithParamInterface<FormatCase> {};

// The index counts samples, not bytes. An 8-bit sample is returned unsigned as-is. A 16-bit one is
// copied out with memcpy, so no aligned int16 pointer into the byte buffer is needed.
int32_t sampleat(const std::vector<uint8_t>& buffer, int bytes, size_t index)
{
    if (bytes == 1) return buffer[index];
    int16_t v;
    std::memcpy(&v, buffer.data() + 2 * index, 2);
    return v;
}

TEST_P(OutputFormat, ComesOutAsAsked)
{
    const FormatCase& c = GetParam();
    MixerDevice mixer;
    ASSERT_TRUE(mixer.init(AudioDevice::defaultdevice, 11025, c.flags));
    EXPECT_EQ(mixer.channels(), c.channels);
    EXPECT_EQ(mixer.framebytes(), c.channels * c.bytes);

    const int frames = 200;
    const uint8_t guard = 0xa5;
    // Sixteen guard bytes after the exact output size catch writes past the frames asked for.
    std::vector<uint8_t> buffer(size_t(frames * c.channels * c.bytes) + 16, guard);
    mixer.render(buffer.data(), frames);
    EXPECT_EQ(sampleat(buffer, c.bytes, 0), c.silence);

    mixer.sampleplay(loadsample(mixer, "dc.xwav"));
    mixer.render(buffer.data(), frames);
    for (int ch = 0; ch < c.channels; ++ch)
        EXPECT_NEAR(sampleat(buffer, c.bytes, size_t((frames / 2) * c.channels + ch)), c.level, c.bytes == 1 ? 1 : near);
    for (size_t i = buffer.size() - 16; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], guard) << "written past the end";
}

INSTANTIATE_TEST_SUITE_P(Formats, OutputFormat,
                         testing::Values(FormatCase{"stereo16", 0, 2, 2, 0, quarter},
                                         FormatCase{"mono16", AudioDevice::flagmono, 1, 2, 0, quarter},
                                         FormatCase{"stereo8", AudioDevice::flag8bits, 2, 1, 128, 160},
                                         FormatCase{"mono8", AudioDevice::flag8bits | AudioDevice::flagmono, 1, 1,
                                                    128, 160}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(MixerTest, ModuleInMonoIsAudible)
{
    MixerDevice mixer;
    ASSERT_TRUE(mixer.init(AudioDevice::defaultdevice, 22050, AudioDevice::flagmono));
    mixer.musicplay(loadmodule(mixer, "t.xm"));
    // 2205 frames at 22050 Hz give 100 ms of mono output.
    EXPECT_GT(peak(render16(mixer, 2205)), 1000);
}

TEST_F(MixerTest, WhatCannotBeLoadedGivesNoHandle)
{
    MixerDevice mixer;
    // A mixer that has not been initialised accepts no load.
    EXPECT_EQ(loadmodule(mixer, "t.xm"), 0u) << "before init";
    ASSERT_TRUE(mixer.init(AudioDevice::defaultdevice, rate, 0));
    // A second init while the first is still active fails.
    EXPECT_FALSE(mixer.init(AudioDevice::defaultdevice, rate, 0)) << "second init";
    EXPECT_EQ(loadmodule(mixer, "bad.xm"), 0u);
    EXPECT_EQ(loadsample(mixer, "bad.xwav"), 0u);
    EXPECT_EQ(loadsample(mixer, "t.xm"), 0u) << "a module is no wave";
    // 1 << 30 bytes reach far past the end of the scratch archive.
    EXPECT_EQ(mixer.musicload(archive, 0, 1 << 30, 0), 0u) << "range past the end of the file";
    EXPECT_EQ(mixer.musicload(archive + ".missing", 0, 100, 0), 0u);
    EXPECT_EQ(mixer.musicload(std::filesystem::temp_directory_path().string(), 0, 100, 0), 0u) << "a folder";
    EXPECT_EQ(mixer.sampleload(archive, -1, 100, 1, 0), 0u) << "negative offset";
    // A 1 Hz rate is refused even though the data itself is well formed.
    EXPECT_EQ(loadsample(mixer, "slow.xwav"), 0u) << "1 Hz";
    // Unknown handles are ignored.
    mixer.musicplay(77);
    mixer.sampleplay(77);
    mixer.musicfree(77);
    mixer.samplefree(77);
    EXPECT_EQ(peak(render16(mixer, 100)), 0);
}

TEST_F(MixerTest, BadSamplesLeaveTheMusicPlaying)
{
    MixerDevice mixer;
    MusicPlayer player(mixer, settings, archives);
    player.openoutput();
    player.play("t.xm");
    // Covers each way a sample can fail or be empty, plus a module named as a sample; none may
    // throw or stop the music.
    for (const char* name : {"slow.xwav", "bad.xwav", "empty.xwav", "t.xm"}) EXPECT_NO_THROW(player.playsample(name));
    EXPECT_EQ(player.state(), "t.xm");
    EXPECT_GT(peak(render16(mixer, rate / 10)), 1000);
}

TEST_F(MixerTest, EmptySampleLoadsAndPlaysSilence)
{
    MixerDevice mixer;
    ASSERT_TRUE(mixer.init(AudioDevice::defaultdevice, rate, 0));
    const uint32_t sample = loadsample(mixer, "empty.xwav");
    ASSERT_NE(sample, 0u);
    // Two plays of a zero-length sample must render silence, not garbage.
    mixer.sampleplay(sample);
    mixer.sampleplay(sample);
    EXPECT_EQ(peak(render16(mixer, 100)), 0);
    mixer.samplefree(sample);
}

TEST(Mixer, OutputRateStaysWithinTheSampleRates)
{
    // The limits 4000 and 192000 are accepted and their neighbours refused. nosounddevice opens no
    // real output.
    for (int32_t r : {-44100, 0, 3999, 4000, 192000, 192001}) {
        MixerDevice mixer;
        EXPECT_EQ(mixer.init(AudioDevice::nosounddevice, r, 0), r >= 4000 && r <= 192000) << r;
    }
}

TEST(Mixer, SampleLoadsFromPast4GB)
{
    // A sparse file: the wave lies where a 32-bit offset cannot reach.
    const std::vector<uint8_t> wave = makewave(22050, 1, quarter, 2205);
    // (5 << 30) + 3 = 5368709123, beyond 2^32 = 4294967296.
    const int64_t offset = (5ll << 30) + 3;
    const std::string file = writescratch("far-mus.dat", {});
    // Growing the empty file leaves a sparse zero-filled run, so the appended wave begins exactly
    // at offset.
    std::filesystem::resize_file(file, uintmax_t(offset));
    std::ofstream(file, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(wave.data()), std::streamsize(wave.size()));

    MixerDevice mixer;
    ASSERT_TRUE(mixer.init(AudioDevice::defaultdevice, rate, 0));
    const uint32_t sample = mixer.sampleload(file, offset, int32_t(wave.size()), 1, 0);
    // The file is gone before playback, so the test expects the load to have read the whole wave.
    std::filesystem::remove(file);
    ASSERT_NE(sample, 0u);
    mixer.sampleplay(sample);
    EXPECT_NEAR(render16(mixer, 10)[0], quarter, near);
}

TEST_F(MixerTest, StopPausesAndStartResumes)
{
    MixerDevice mixer;
    ASSERT_TRUE(mixer.init(AudioDevice::defaultdevice, rate, 0));
    uint32_t sample = loadsample(mixer, "dc.xwav");
    mixer.sampleplay(sample);
    // 10 ms into the 100 ms wave, so there is still wave left after the pause.
    render16(mixer, rate / 100);
    mixer.stop();
    // 200 ms of stopped output must not advance the playback.
    EXPECT_EQ(peak(render16(mixer, rate / 5)), 0);
    mixer.start();
    EXPECT_NEAR(render16(mixer, 10)[0], quarter, near) << "the playback resumes where it stopped";
}

TEST_F(MixerTest, FreeReleasesEverything)
{
    MixerDevice mixer;
    ASSERT_TRUE(mixer.init(AudioDevice::defaultdevice, rate, 0));
    uint32_t module = loadmodule(mixer, "t.xm");
    mixer.musicplay(module);
    // Frees the module and the handle table along with the output, so rendering gives silence.
    mixer.free();
    EXPECT_EQ(peak(render16(mixer, 100)), 0);
    ASSERT_TRUE(mixer.init(AudioDevice::defaultdevice, rate, 0));
    mixer.musicplay(module);
    // The handle from before free names nothing in the new session.
    EXPECT_EQ(peak(render16(mixer, 1000)), 0) << "old handles are gone";
}

} // namespace

} // namespace mirvo
