// The audio callback must not drop out: it never allocates (an allocation
// can take the heap's lock, held by another thread for as long as that
// thread likes). Every allocation of this test program is counted while a
// flag of the rendering thread is set.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "archives/archive.h"
#include "portable/audio_mixer.h"

namespace mirvo {

namespace {
thread_local bool counting = false;
std::atomic<int64_t> allocations{0};

void* allocate(std::size_t size)
{
    if (counting) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
} // namespace

} // namespace mirvo

// Every form but the aligned ones, which keep the library's pair: memory
// from one form must go back through its partner.
void* operator new(std::size_t size) { return mirvo::allocate(size); }
void* operator new[](std::size_t size) { return mirvo::allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return mirvo::allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace mirvo {

namespace {

struct Format {
    const char* what;
    uint32_t flags;
    int32_t rate;
};

class AudioCallback : public testing::TestWithParam<Format> {};

// Five seconds of "e.xm" with the button's sound pressed every 80 ms, so
// that playbacks start, overlap and end while the callback runs.
TEST_P(AudioCallback, NeverAllocates)
{
    const Format f = GetParam();
    const std::string file = std::string(MIRVO_BUILD_DIR) + "/mus.dat";
    const IndexArchive mus(file);
    int64_t moduleat = 0, sampleat = 0;
    int32_t modulesize = 0, samplesize = 0;
    ASSERT_TRUE(mus.findentry("e.xm", moduleat, modulesize));
    ASSERT_TRUE(mus.findentry("m2g.xwav", sampleat, samplesize));
    MixerDevice mixer;
    ASSERT_TRUE(mixer.init(AudioDevice::defaultdevice, f.rate, f.flags));
    const uint32_t sample = mixer.sampleload(file, sampleat, samplesize, 65535, 0);
    mixer.musicplay(mixer.musicload(file, moduleat, modulesize, AudioDevice::flagloop));
    ASSERT_NE(sample, 0u);

    const int frames = 1024;
    std::vector<uint8_t> buffer(size_t(frames) * size_t(mixer.framebytes()));
    allocations = 0;
    int sincepress = 0;
    for (int done = 0; done < 5 * f.rate; done += frames) {
        if ((sincepress += frames) >= f.rate * 80 / 1000) {
            mixer.sampleplay(sample);
            sincepress = 0;
        }
        if (done == f.rate) mixer.setvolume(40); // the volume ramp too
        counting = true;
        mixer.render(buffer.data(), frames);
        counting = false;
    }
    EXPECT_EQ(allocations.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioCallback,
                         testing::Values(Format{"stereo16", 0, 44100},
                                         Format{"mono8at11025", AudioDevice::flag8bits | AudioDevice::flagmono, 11025}),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace

} // namespace mirvo
