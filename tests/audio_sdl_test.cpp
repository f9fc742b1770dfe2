// The SDL audio output's thread on a busy desktop.
#include <SDL.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/audio_sdl.h"

namespace mirvo {

namespace {

// Whether this process may give a thread real-time scheduling at all.
bool mayuserealtime()
{
    bool allowed = false;
    std::thread probe([&] {
        sched_param param{};
        param.sched_priority = 1;
        allowed = pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0;
    });
    probe.join();
    return allowed;
}

// The scheduling policy of this process's first thread whose name begins
// with `prefix` (field 41 of its stat line), or -1 when there is none.
int threadpolicy(const std::string& prefix)
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind(prefix, 0) != 0) continue;
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        std::istringstream fields(line.substr(line.rfind(')') + 2)); // field 3 onwards
        std::string field;
        for (int n = 3; n <= 41; ++n) fields >> field;
        return std::stoi(field);
    }
    return -1;
}

} // namespace

// A nice thread can be kept off the core for longer than a buffer lasts; the
// callback's thread takes real-time scheduling where the system allows it.
TEST(SdlAudio, TheCallbackThreadRunsRealTimeWhereAllowed)
{
    if (!mayuserealtime()) GTEST_SKIP() << "this process may not use real-time scheduling";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudioDevice device;
    ASSERT_TRUE(device.init(AudioDevice::defaultdevice, 44100, 0));
    int policy = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((policy = threadpolicy("SDLAudio")) != SCHED_RR && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(policy, SCHED_RR);
    device.free();
}

} // namespace mirvo
