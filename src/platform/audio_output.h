#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "portable/audio_mixer.h"

namespace mirvo {

// A sound output that can go away under the program: headphones unplugged, a
// USB device removed, the sound server restarted. The SDL device in the
// program, a fake in the tests.
class OutputPort {
public:
    virtual ~OutputPort() = default;
    // Opens the default output in the mixer's format; from then on the port
    // pulls frames from mixer.render() on a thread of its own.
    virtual bool open(MixerDevice& mixer) = 0;
    virtual void close() = 0;
    // True once the open output has gone away.
    virtual bool lost() = 0;
    // Called with a function the port calls, from any thread, the moment it
    // learns of a loss; without it the loss is found by polling lost().
    virtual void onloss(std::function<void()> /*notify*/) {}
};

// Asks for real-time scheduling for the calling thread, the one that renders
// into the output, where the system allows it.
void raiseaudiothread();

// Counts late audio callbacks: a gap between two starts of more than one and
// a half buffer durations means the output ran dry or nearly so.
class CallbackProbe {
public:
    using Clock = std::chrono::steady_clock;
    void reset(double bufferseconds);
    void callback(Clock::time_point now); // at the start of every callback
    void finished(Clock::duration cost);  // at its end: what the callback took
    int64_t callbacks() const { return count; }
    int64_t late() const { return latecount; }
    double worstgap() const { return worstgapseconds; }
    double worstcost() const { return worstcostseconds; }
    double bufferseconds() const { return buffer; }

private:
    double buffer = 0;
    Clock::time_point previous{};
    int64_t count = 0, latecount = 0;
    double worstgapseconds = 0, worstcostseconds = 0;
};

// How often the output is checked, and how often a missing one is tried again.
struct OutputTiming {
    std::chrono::milliseconds poll{250};
    std::chrono::milliseconds retry{3000};
};

// A mixer playing on an output port that it keeps open. When the output is
// lost a watcher thread opens the default output again, at once and then
// every `retry` while there is none; meanwhile the program goes on and
// the music waits where it was. Every operation of the mixer stays as quick
// as before: opening a device happens on the watcher, never under the
// mixer's lock.
class OutputDevice : public MixerDevice {
public:
    using Timing = OutputTiming;
    using Note = std::function<void(const std::string&)>;
    static void notestderr(const std::string& text);

    explicit OutputDevice(std::unique_ptr<OutputPort> port, Timing timing = {}, Note note = notestderr);
    ~OutputDevice() override;

    bool init(int device, int32_t freq, uint32_t flags) override;
    void free() override;

    // True while an output is open and playing.
    bool outputopen();

protected:
    OutputPort& outputport() { return *port; }

private:
    void watch();
    void stopwatching();

    std::unique_ptr<OutputPort> port;
    const Timing timing;
    const Note note;
    std::mutex watchlock; // guards the fields below, never held while opening
    std::condition_variable wake;
    bool quit = false;
    bool lossreported = false;
    bool open = false;
    std::thread watcher;
};

} // namespace mirvo
