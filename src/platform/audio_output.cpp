#include "platform/audio_output.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <utility>

namespace mirvo {

namespace {

// The real-time priority the audio thread asks for: low among real-time
// threads, so sound servers and the kernel's own stay above it.
constexpr int audiopriority = 10;

} // namespace

// SDL only raises its audio thread's niceness, libpulse not even that, and a
// busy desktop can keep a nice thread off the core for longer than a buffer
// lasts. Where the system allows it (root, CAP_SYS_NICE, or an rtprio limit
// such as the audio group's) the thread takes round-robin real-time
// scheduling; elsewhere it stays as it was. The render is short and never
// blocks for long, and the kernel's real-time throttling bounds it should it
// ever spin.
void raiseaudiothread()
{
    int priority = audiopriority;
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0 && limit.rlim_cur != RLIM_INFINITY)
        priority = std::min(priority, int(limit.rlim_cur));
    sched_param param{};
    param.sched_priority = priority;
    pthread_setschedparam(pthread_self(), SCHED_RR, &param); // refused: keep the priority it has
}

void CallbackProbe::reset(double bufferseconds)
{
    *this = CallbackProbe{};
    buffer = bufferseconds;
}

void CallbackProbe::callback(Clock::time_point now)
{
    if (count > 0) {
        const double gap = std::chrono::duration<double>(now - previous).count();
        if (gap > 1.5 * buffer) ++latecount;
        worstgapseconds = std::max(worstgapseconds, gap);
    }
    previous = now;
    ++count;
}

void CallbackProbe::finished(Clock::duration cost)
{
    worstcostseconds = std::max(worstcostseconds, std::chrono::duration<double>(cost).count());
}

void OutputDevice::notestderr(const std::string& text) { std::fprintf(stderr, "mirvo2: %s\n", text.c_str()); }

OutputDevice::OutputDevice(std::unique_ptr<OutputPort> port, Timing timing, Note note)
    : port(std::move(port)), timing(timing), note(std::move(note))
{
    this->port->onloss([this] {
        std::lock_guard guard(watchlock);
        wake.notify_all();
    });
}

OutputDevice::~OutputDevice() { free(); }

bool OutputDevice::init(int device, int32_t freq, uint32_t flags)
{
    if (initialised() || !MixerDevice::init(device, freq, flags)) return false;
    if (device == nosounddevice) return true;
    // The first opening decides, as it always did: no output at the start
    // leaves the disk silent, and the user is told why there is no sound.
    if (!port->open(*this)) {
        MixerDevice::free();
        note("no sound device can be opened (no sound server answers and no sound card is free); the disk goes on "
             "silently");
        return false;
    }
    std::lock_guard guard(watchlock);
    open = true;
    quit = false;
    lossreported = false;
    watcher = std::thread([this] { watch(); });
    return true;
}

void OutputDevice::free()
{
    stopwatching();
    MixerDevice::free();
}

bool OutputDevice::outputopen()
{
    std::lock_guard guard(watchlock);
    return open;
}

void OutputDevice::stopwatching()
{
    {
        std::lock_guard guard(watchlock);
        quit = true;
        wake.notify_all();
    }
    if (watcher.joinable()) watcher.join();
    // Closing waits for the port's thread, which may be about to report a
    // loss under the watch lock: close outside it.
    bool wasopen = false;
    {
        std::lock_guard guard(watchlock);
        std::swap(wasopen, open);
    }
    if (wasopen) port->close();
}

void OutputDevice::watch()
{
    std::unique_lock guard(watchlock);
    while (!quit) {
        // An open output is checked often; a missing one is tried again only
        // now and then: opening a device can take a good part of a second.
        if (open)
            wake.wait_for(guard, timing.poll, [&] { return quit || port->lost(); });
        else
            wake.wait_for(guard, timing.retry, [&] { return quit; });
        if (quit) break;
        if (open && !port->lost()) continue;
        const bool wasopen = std::exchange(open, false);
        guard.unlock();
        if (wasopen) port->close();
        const bool reopened = port->open(*this);
        guard.lock();
        open = reopened;
        if (!reopened && !lossreported) {
            std::ostringstream text;
            text << "the sound device went away and no other can be opened; the disk goes on silently and tries "
                    "again every "
                 << double(timing.retry.count()) / 1000 << " seconds";
            note(text.str());
        }
        if (reopened && lossreported) note("sound is back");
        lossreported = !reopened;
    }
}

} // namespace mirvo
