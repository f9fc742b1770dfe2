// A sound output that goes away and comes back: the default output is opened
// again, the music goes on from where it was, the program never waits for
// it, and a missing device is noted once.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include "audiofixtures.h"
#include "platform/audio_output.h"

namespace mirvo {

namespace {

using namespace std::chrono_literals;

// An output the test plays by hand: pull() is what the device's thread would
// do. It can be lost, be absent, and hold an opening for as long as the test
// wants.
class FakePort : public OutputPort {
public:
    bool open(MixerDevice& m) override
    {
        std::unique_lock guard(lock);
        ++opens;
        changed.notify_all();
        changed.wait(guard, [&] { return !holdopening; });
        if (!present) return false;
        mixer = &m;
        isopen = true;
        gone = false;
        openedat = std::chrono::steady_clock::now();
        changed.notify_all();
        return true;
    }
    void close() override
    {
        std::lock_guard guard(lock);
        isopen = false;
        ++closes;
    }
    bool lost() override
    {
        std::lock_guard guard(lock);
        return gone;
    }
    void onloss(std::function<void()> notify) override { notifyloss = std::move(notify); }

    // The device goes away; with `tell` it says so at once, else it is found by polling.
    void lose(bool tell, bool staysaway)
    {
        {
            std::lock_guard guard(lock);
            gone = true;
            present = !staysaway;
            lostat = std::chrono::steady_clock::now();
        }
        if (tell && notifyloss) notifyloss();
    }
    void comeback()
    {
        std::lock_guard guard(lock);
        present = true;
    }
    void hold(bool h)
    {
        std::lock_guard guard(lock);
        holdopening = h;
        changed.notify_all();
    }
    // Frames the device plays; nothing while it is lost or closed.
    std::vector<int16_t> pull(int frames)
    {
        std::lock_guard guard(lock);
        if (!isopen || gone) return {};
        std::vector<int16_t> out(size_t(frames) * size_t(mixer->channels()));
        mixer->render(reinterpret_cast<uint8_t*>(out.data()), frames);
        return out;
    }
    // Waits until the device is open and playing, or the time is over.
    bool waitopen(std::chrono::milliseconds most)
    {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, most, [&] { return isopen && !gone; });
    }
    bool waitopens(int count, std::chrono::milliseconds most)
    {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, most, [&] { return opens >= count; });
    }
    double reopenseconds()
    {
        std::lock_guard guard(lock);
        return std::chrono::duration<double>(openedat - lostat).count();
    }
    int openings()
    {
        std::lock_guard guard(lock);
        return opens;
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    MixerDevice* mixer = nullptr;
    bool present = true, isopen = false, gone = false, holdopening = false;
    int opens = 0, closes = 0;
    std::chrono::steady_clock::time_point lostat, openedat;
    std::function<void()> notifyloss;
};

constexpr int32_t rate = 22050;
constexpr int block = 1000;

class OutputLoss : public testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<uint8_t> xm = audiofixtures::makexm();
        file = audiofixtures::writescratch("loss.xm", xm);
        length = int32_t(xm.size());
    }
    void TearDown() override { std::filesystem::remove(file); }

    // A device on a fake port, playing the test module.
    std::unique_ptr<OutputDevice> make(OutputDevice::Timing timing)
    {
        auto owned = std::make_unique<FakePort>();
        port = owned.get();
        auto device = std::make_unique<OutputDevice>(std::move(owned), timing,
                                                     [this](const std::string& text) { notes.push_back(text); });
        EXPECT_TRUE(device->init(AudioDevice::defaultdevice, rate, 0));
        device->musicplay(device->musicload(file, 0, length, AudioDevice::flagloop));
        return device;
    }
    // The same module rendered without a break, in the same blocks (the
    // last bit of libopenmpt's output depends on how it is cut up).
    std::vector<int16_t> reference(int blocks)
    {
        MixerDevice mixer;
        mixer.init(AudioDevice::defaultdevice, rate, 0);
        mixer.musicplay(mixer.musicload(file, 0, length, AudioDevice::flagloop));
        std::vector<int16_t> out(size_t(blocks) * block * 2);
        for (int i = 0; i < blocks; ++i) mixer.render(reinterpret_cast<uint8_t*>(out.data() + size_t(i) * block * 2), block);
        return out;
    }
    void play(std::vector<int16_t>& heard, int blocks)
    {
        for (int i = 0; i < blocks; ++i) {
            std::vector<int16_t> part = port->pull(block);
            ASSERT_EQ(part.size(), size_t(block) * 2) << "the device does not play";
            heard.insert(heard.end(), part.begin(), part.end());
        }
    }

    std::string file;
    int32_t length = 0;
    FakePort* port = nullptr;
    std::vector<std::string> notes; // written by the watcher only while the test waits for it
};

const OutputDevice::Timing quick{5ms, 30ms};

// Waits until the watcher has taken in the reopened output (and written its
// note, which it does in the same step).
bool settles(OutputDevice& device)
{
    for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;) {
        if (device.outputopen()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

struct LossCase {
    const char* what;
    bool told;      // the port reports the loss, else polling finds it
    bool staysaway; // no device until the test brings it back
};

class OutputLossCases : public OutputLoss, public testing::WithParamInterface<LossCase> {};

TEST_P(OutputLossCases, MusicGoesOnFromWhereItWas)
{
    const LossCase c = GetParam();
    std::unique_ptr<OutputDevice> device = make(quick);
    std::vector<int16_t> heard;
    play(heard, 5);

    port->hold(true);
    port->lose(c.told, c.staysaway);
    EXPECT_TRUE(port->pull(block).empty());
    port->hold(false);
    if (c.staysaway) {
        ASSERT_TRUE(port->waitopens(4, 5s)) << "no retries while the device is missing";
        EXPECT_FALSE(port->waitopen(50ms));
        ASSERT_EQ(notes.size(), 1u) << "the missing device is noted once, not at every retry";
        port->comeback();
    }
    ASSERT_TRUE(port->waitopen(5s));
    ASSERT_TRUE(settles(*device));
    play(heard, 5);
    EXPECT_EQ(heard, reference(10)) << "the music did not go on from where it was";
    EXPECT_EQ(notes.size(), c.staysaway ? 2u : 0u) << "the return is noted only after a noted loss";
}

INSTANTIATE_TEST_SUITE_P(Losses, OutputLossCases,
                         testing::Values(LossCase{"reported", true, false}, LossCase{"polled", false, false},
                                         LossCase{"reportedAndAwayAWhile", true, true},
                                         LossCase{"polledAndAwayAWhile", false, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// The program's own timing: a loss, reported or not, is mended within half a second.
TEST_F(OutputLoss, ReopensWithinHalfASecond)
{
    std::unique_ptr<OutputDevice> device = make(OutputDevice::Timing{});
    for (bool told : {true, false}) {
        const int before = port->openings();
        port->lose(told, false);
        ASSERT_TRUE(port->waitopens(before + 1, 5s));
        ASSERT_TRUE(port->waitopen(5s));
        EXPECT_LT(port->reopenseconds(), 0.5) << (told ? "reported" : "polled");
    }
}

// While the watcher is stuck opening a device, the calls the ticks make
// return at once.
TEST_F(OutputLoss, TicksNeverWaitForTheDevice)
{
    std::unique_ptr<OutputDevice> device = make(quick);
    const std::vector<uint8_t> wave = audiofixtures::makewave(rate, 1, 800, 100);
    const std::string wavefile = audiofixtures::writescratch("loss.wav", wave);
    const uint32_t sample = device->sampleload(wavefile, 0, int32_t(wave.size()), 8, 0);
    std::filesystem::remove(wavefile);
    ASSERT_NE(sample, 0u);
    port->hold(true);
    port->lose(true, false);
    ASSERT_TRUE(port->waitopens(2, 5s));
    auto calls = std::async(std::launch::async, [&] {
        device->setvolume(60);
        device->sampleplay(sample);
        device->getvolume();
        device->stop();
        device->start();
        device->musicplay(device->musicload(file, 0, length, AudioDevice::flagloop));
    });
    EXPECT_EQ(calls.wait_for(2s), std::future_status::ready) << "a call waited for the device";
    port->hold(false);
    calls.wait();
    EXPECT_TRUE(port->waitopen(5s));
}

TEST_F(OutputLoss, NoSoundOpensNothingAndFreeStopsTheWatcher)
{
    auto owned = std::make_unique<FakePort>();
    FakePort* fake = owned.get();
    OutputDevice device(std::move(owned), quick);
    ASSERT_TRUE(device.init(AudioDevice::nosounddevice, rate, 0));
    EXPECT_EQ(fake->openings(), 0);
    device.free();
    ASSERT_TRUE(device.init(AudioDevice::defaultdevice, rate, 0));
    EXPECT_EQ(fake->openings(), 1);
    fake->lose(true, true);
    ASSERT_TRUE(fake->waitopens(2, 5s));
    device.free(); // must not hang while retrying
    EXPECT_FALSE(device.outputopen());
}

TEST_F(OutputLoss, NoDeviceAtTheStartIsSaidOnceAndLeavesTheDiskSilent)
{
    auto owned = std::make_unique<FakePort>();
    FakePort* fake = owned.get();
    OutputDevice device(std::move(owned), quick, [this](const std::string& text) { notes.push_back(text); });
    fake->lose(false, true);
    EXPECT_FALSE(device.init(AudioDevice::defaultdevice, rate, 0));
    EXPECT_FALSE(device.initialised());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("no sound device"), std::string::npos) << notes[0];
    EXPECT_FALSE(fake->waitopens(2, 100ms)) << "nothing watches a device that never opened";
}

TEST(CallbackProbe, CountsGapsOverOneAndAHalfBuffers)
{
    CallbackProbe probe;
    probe.reset(0.020);
    const auto start = CallbackProbe::Clock::time_point{};
    int ms = 0;
    for (int gap : {0, 20, 21, 29, 31, 20, 45, 20}) probe.callback(start + std::chrono::milliseconds(ms += gap));
    EXPECT_EQ(probe.callbacks(), 8);
    EXPECT_EQ(probe.late(), 2);
    EXPECT_NEAR(probe.worstgap(), 0.045, 1e-9);
}

// A sound server asks for a few hundred frames here, a thousand and more
// there; libopenmpt's output depends on the sizes it is read in. The mixer
// reads its modules in whole chunks whatever it is asked for: the music is
// the same, sample for sample, as one long render.
TEST(Mixer, TheMusicIsTheSameHoweverTheDeviceSplitsItsRequests)
{
    const std::string file = audiofixtures::writescratch("wholechunks.xm", audiofixtures::makexm());
    const auto size = int32_t(std::filesystem::file_size(file));
    MixerDevice whole, pieces;
    for (MixerDevice* mixer : {&whole, &pieces}) {
        ASSERT_TRUE(mixer->init(AudioDevice::defaultdevice, 44100, 0));
        mixer->musicplay(mixer->musicload(file, 0, size, AudioDevice::flagloop));
    }
    constexpr int total = 88200, framebytes = 4;
    std::vector<uint8_t> expected(size_t(total) * framebytes), got(expected.size());
    whole.render(expected.data(), total);
    const int sizes[] = {1764, 441, 1, 777, 2048, 1023, 3000};
    for (int done = 0, i = 0; done < total; ++i) {
        const int n = std::min(sizes[i % std::size(sizes)], total - done);
        pieces.render(got.data() + size_t(done) * framebytes, n);
        done += n;
    }
    std::filesystem::remove(file);
    EXPECT_TRUE(got == expected) << "the music depends on how the device asked for it";
}

} // namespace

} // namespace mirvo
