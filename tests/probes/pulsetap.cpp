// pulsetap SOURCE OUT: records a PulseAudio source (a sink's monitor) as
// 44100 Hz 16-bit stereo into OUT, and into OUT.stamps one line a read: the
// bytes recorded so far and the wall time (CLOCK_REALTIME, nanoseconds) the
// read returned. Reads of 10 ms, so a frame's arrival is known to about that.
// Ends on SIGTERM or SIGINT, or when the server goes away.
#include <pulse/error.h>
#include <pulse/simple.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

constexpr uint32_t rate = 44100;
constexpr uint8_t channels = 2;
constexpr size_t framebytes = 4;
constexpr size_t readframes = rate / 100;

volatile std::sig_atomic_t stopping = 0;
void stop(int) { stopping = 1; }

int64_t now()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pulsetap SOURCE OUT\n");
        return 2;
    }
    std::signal(SIGTERM, stop);
    std::signal(SIGINT, stop);
    const pa_sample_spec spec{PA_SAMPLE_S16LE, rate, channels};
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.fragsize = uint32_t(readframes * framebytes);
    int error = 0;
    pa_simple* source = pa_simple_new(nullptr, "pulsetap", PA_STREAM_RECORD, argv[1], "tap", &spec, nullptr, &attr, &error);
    if (!source) {
        std::fprintf(stderr, "pulsetap: %s\n", pa_strerror(error));
        return 1;
    }
    FILE* out = std::fopen(argv[2], "wb");
    FILE* stamps = std::fopen((std::string(argv[2]) + ".stamps").c_str(), "w");
    if (!out || !stamps) return 1;
    uint8_t buffer[readframes * framebytes];
    long long total = 0;
    while (!stopping) {
        if (pa_simple_read(source, buffer, sizeof buffer, &error) < 0) break;
        const int64_t when = now();
        std::fwrite(buffer, 1, sizeof buffer, out);
        total += long(sizeof buffer);
        std::fprintf(stamps, "%lld %lld\n", total, (long long)when);
    }
    std::fclose(out);
    std::fclose(stamps);
    pa_simple_free(source);
    return 0;
}
