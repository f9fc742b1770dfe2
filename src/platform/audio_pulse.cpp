/*
 * Plays the mixer through a sound server with libpulse's threaded main loop. open creates the loop
 * and starts its thread, then, under the loop's lock, connects a context and a playback stream and
 * waits for each to be ready; any failure goes through close. After that, writable runs on the
 * loop's thread and renders just what the server asks for, and the state callbacks turn a failed
 * context or stream into a single loss report. close detaches every callback before it
 * disconnects, then stops the loop, which joins its thread.
 */
#include "platform/audio_pulse.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace mirvo {

namespace {

constexpr const char* applicationname = "Mirvo ][";
constexpr const char* streamname = "Music";
constexpr const char* threadname = "mirvo2-audio";
constexpr pa_usec_t usecperms = 1000;

// MIRVO2_SERVERBUFFER=DEPTH,REQUEST (ms) in the environment asks for another
// buffer, for measurements (scripts/servercpu.sh --buffers).
ServerBuffer tuned(ServerBuffer buffer)
{
    // The parse writes into a copy, so a value that is only half read or rejected leaves the given
    // buffer as it was.
    ServerBuffer asked = buffer;
    // "40,20" is taken as a 40 ms depth with 20 ms requests. "20,40" is refused because the depth
    // is below the request, and "30" is refused because it has one field.
    if (const char* value = std::getenv("MIRVO2_SERVERBUFFER"))
        if (std::sscanf(value, "%d,%d", &asked.depthms, &asked.requestms) == 2 && asked.requestms > 0 &&
            asked.depthms >= asked.requestms)
            return asked;
    return buffer;
}

class PulseOutputPort : public OutputPort {
public:
    explicit PulseOutputPort(ServerBuffer buffer)
        : buffer(tuned(buffer)), probing(std::getenv("MIRVO2_AUDIOPROBE") != nullptr)
    {
    }
    ~PulseOutputPort() override { close(); }

    bool open(MixerDevice& mixer) override
    {
        this->mixer = &mixer;
        // Kept as a size_t so writable can cut each write down to whole frames.
        framebytes = size_t(mixer.framebytes());
        gone = false;
        raised = false; // before the loop's thread exists
        underruns = 0;
        loop = pa_threaded_mainloop_new();
        if (!loop) return false;
        pa_threaded_mainloop_set_name(loop, threadname);
        // The lock is taken before the thread starts, so no callback runs until connect or
        // startstream waits, which releases the lock.
        pa_threaded_mainloop_lock(loop);
        // Short-circuit order: the context is connected only if the loop started, and the stream
        // is started only if the context is ready.
        const bool ready = pa_threaded_mainloop_start(loop) >= 0 && connect() && startstream(mixer);
        pa_threaded_mainloop_unlock(loop);
        if (!ready) {
            // close tears down whatever was made so far; each of its steps checks for null.
            close();
            return false;
        }
        // Marks a stream that became ready, so close reports underruns only for one.
        streamed = true;
        if (probing) {
            // The wall time the stream is ready, for a test to set against
            // what a recording of the server shows.
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            pa_threaded_mainloop_lock(loop);
            // Read under the lock, since the stream belongs to the loop's thread.
            const pa_buffer_attr got = *pa_stream_get_buffer_attr(stream);
            const pa_sample_spec spec = *pa_stream_get_sample_spec(stream);
            pa_threaded_mainloop_unlock(loop);
            const auto ms = [&](uint32_t bytes) { return double(pa_bytes_to_usec(bytes, &spec)) / 1000; };
            std::fprintf(stderr, "mirvo2: audio probe: stream ready at %lld (the server holds %.1f ms, asks for %.1f ms)\n",
                         (long long)now.tv_sec * 1000000000 + now.tv_nsec, ms(got.tlength), ms(got.minreq));
        }
        return true;
    }

    void close() override
    {
        // With no loop there is nothing open, so a second close, such as the destructor's after an
        // explicit close, does nothing.
        if (!loop) return;
        pa_threaded_mainloop_lock(loop);
        if (stream) {
            // The callbacks are cleared first: disconnecting moves the stream and context to a
            // state that is not good, and streamchanged or contextchanged would otherwise report
            // it as a loss.
            pa_stream_set_write_callback(stream, nullptr, nullptr);
            pa_stream_set_state_callback(stream, nullptr, nullptr);
            pa_stream_set_underflow_callback(stream, nullptr, nullptr);
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
            stream = nullptr;
        }
        if (context) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
            context = nullptr;
        }
        pa_threaded_mainloop_unlock(loop);
        // Stopping joins the loop's thread: no render runs after this.
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
        loop = nullptr;
        if (probing && streamed)
            std::fprintf(stderr, "mirvo2: audio probe: the server ran dry %d times\n", int(underruns));
        streamed = false;
    }

    bool lost() override { return gone; }

    void onloss(std::function<void()> notify) override { notifyloss = std::move(notify); }

private:
    // Connects to the server, under the loop's lock; false when none answers.
    bool connect()
    {
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), applicationname);
        if (!context) return false;
        pa_context_set_state_callback(context, contextchanged, this);
        // NOAUTOSPAWN: when no server runs, connecting fails instead of starting one.
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
        // pa_threaded_mainloop_wait releases the lock until contextchanged signals. The loop ends
        // on READY or on any failed or terminated state.
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (state == PA_CONTEXT_READY) return true;
            if (!PA_CONTEXT_IS_GOOD(state)) return false;
            pa_threaded_mainloop_wait(loop);
        }
    }

    // Starts the playback stream in the mixer's format, under the loop's lock.
    bool startstream(MixerDevice& mixer)
    {
        // One-byte samples are sent as unsigned 8-bit, anything else as native-endian signed
        // 16-bit.
        const pa_sample_spec spec{mixer.bytespersample() == 1 ? PA_SAMPLE_U8 : PA_SAMPLE_S16NE, uint32_t(mixer.rate()),
                                  uint8_t(mixer.channels())};
        stream = pa_stream_new(context, streamname, &spec, nullptr);
        if (!stream) return false;
        pa_stream_set_state_callback(stream, streamchanged, this);
        pa_stream_set_write_callback(stream, writable, this);
        pa_stream_set_underflow_callback(stream, ranout, this);
        pa_buffer_attr attr{};
        // uint32_t(-1) leaves maxlength, prebuf and fragsize to the server.
        attr.maxlength = uint32_t(-1);
        // At 44100 Hz, two channels and 16 bits, the 60 ms depth is 2646 frames, or 10584 bytes,
        // and the 30 ms request is 5292 bytes.
        attr.tlength = uint32_t(pa_usec_to_bytes(pa_usec_t(buffer.depthms) * usecperms, &spec));
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(pa_usec_to_bytes(pa_usec_t(buffer.requestms) * usecperms, &spec));
        attr.fragsize = uint32_t(-1);
        // Without ADJUST_LATENCY the server adds a sink buffer of its own
        // on top of ours, and a press would be heard that much later.
        if (pa_stream_connect_playback(stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
            return false;
        for (;;) {
            const pa_stream_state_t state = pa_stream_get_state(stream);
            if (state == PA_STREAM_READY) return true;
            if (!PA_STREAM_IS_GOOD(state)) return false;
            pa_threaded_mainloop_wait(loop);
        }
    }

    void lose()
    {
        // exchange lets only the first failure notify, even when both the context and the stream
        // fail.
        if (gone.exchange(true)) return;
        if (notifyloss) notifyloss();
    }

    static void contextchanged(pa_context* context, void* self)
    {
        auto* port = static_cast<PulseOutputPort*>(self);
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) port->lose();
        // Wakes the wait in connect so it checks the new state.
        pa_threaded_mainloop_signal(port->loop, 0);
    }

    static void streamchanged(pa_stream* stream, void* self)
    {
        auto* port = static_cast<PulseOutputPort*>(self);
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) port->lose();
        pa_threaded_mainloop_signal(port->loop, 0);
    }

    // Only counted here; close prints the count when probing.
    static void ranout(pa_stream*, void* self) { ++static_cast<PulseOutputPort*>(self)->underruns; }

    // The server wants `wanted` more bytes: the mixer renders them straight
    // into the server's memory.
    static void writable(pa_stream* stream, size_t wanted, void* self)
    {
        auto* port = static_cast<PulseOutputPort*>(self);
        // The first callback on a new loop thread raises that thread's priority once.
        if (!port->raised) {
            raiseaudiothread();
            port->raised = true;
        }
        // Stops when less than a whole frame is wanted.
        while (wanted >= port->framebytes) {
            void* data = nullptr;
            size_t size = wanted;
            // The server may offer a different size than asked; when it offers nothing, the rest
            // of the request is left for a later callback.
            if (pa_stream_begin_write(stream, &data, &size) < 0 || !data) return;
            size = std::min(size, wanted);
            // Rounded down to whole frames: 10586 bytes with 4-byte frames become 10584.
            size -= size % port->framebytes;
            if (size == 0) {
                pa_stream_cancel_write(stream);
                return;
            }
            port->mixer->render(static_cast<uint8_t*>(data), int(size / port->framebytes));
            if (pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
            wanted -= size;
        }
    }

    const ServerBuffer buffer;
    const bool probing;
    MixerDevice* mixer = nullptr;
    size_t framebytes = 4;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    // Atomic because the loop's thread sets it while the watcher polls lost().
    std::atomic<bool> gone{false};
    std::atomic<int> underruns{0};
    std::function<void()> notifyloss;
    bool streamed = false; // the stream was ready
    bool raised = false; // the loop's thread asked for its priority; each open has a thread of its own
};

} // namespace

std::unique_ptr<OutputPort> makepulseport(ServerBuffer buffer) { return std::make_unique<PulseOutputPort>(buffer); }

} // namespace mirvo
