// One second of "e.xm" at 44100 Hz stereo through our mixer against
// libopenmpt rendering the same second on its own: what the mixer adds.
// Decoding samples (the disk's button sound and the longest wave taken) and
// opening "mus.dat" and finding an entry in it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <time.h>

#include "../tests/audiofixtures.h"
#include "music/wave.h"
#include "archives/archive.h"
#include "portable/audio_limiter.h"
#include "portable/audio_mixer.h"

namespace mirvo {

namespace {

constexpr int32_t rate = 44100;
constexpr int callbackframes = 1024; // what an audio callback asks at a time

// The module's file, offset and length: "e.xm" from the built "mus.dat" when
// there is one, else a generated module in a scratch file.
struct ModuleSource {
    std::string file;
    int64_t offset = 0;
    int32_t length = 0;
    std::vector<uint8_t> bytes;
};

const ModuleSource& source()
{
    static ModuleSource s = [] {
        ModuleSource m;
        std::string archive = std::string(MIRVO_BUILD_DIR) + "/mus.dat";
        try {
            IndexArchive mus(archive);
            if (mus.findentry("e.xm", m.offset, m.length)) m.file = archive;
        } catch (const ArchiveError&) {
        }
        if (m.file.empty()) {
            std::vector<uint8_t> xm = audiofixtures::makexm();
            m.file = audiofixtures::writescratch("bench.xm", xm);
            m.offset = 0;
            m.length = int32_t(xm.size());
        }
        std::ifstream in(m.file, std::ios::binary);
        in.seekg(m.offset);
        m.bytes.resize(size_t(m.length));
        in.read(reinterpret_cast<char*>(m.bytes.data()), m.length);
        return m;
    }();
    return s;
}

void MixerOneSecond(benchmark::State& state)
{
    const ModuleSource& s = source();
    MixerDevice mixer;
    mixer.init(AudioDevice::defaultdevice, rate, 0);
    uint32_t module = mixer.musicload(s.file, s.offset, s.length, AudioDevice::flagloop);
    if (module == 0) {
        state.SkipWithError("module did not load");
        return;
    }
    std::vector<int16_t> buffer(size_t(callbackframes) * 2);
    for (auto _ : state) {
        mixer.musicplay(module); // from the start
        for (int done = 0; done < rate; done += callbackframes) {
            mixer.render(reinterpret_cast<uint8_t*>(buffer.data()), std::min(callbackframes, rate - done));
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetLabel(s.file.ends_with("mus.dat") ? "e.xm" : "generated module");
}
BENCHMARK(MixerOneSecond)->Unit(benchmark::kMillisecond);

void OpenmptOneSecond(benchmark::State& state)
{
    const ModuleSource& s = source();
    std::ostringstream nolog;
    openmpt::module module(s.bytes, nolog);
    module.set_repeat_count(-1);
    std::vector<int16_t> buffer(size_t(callbackframes) * 2);
    for (auto _ : state) {
        module.set_position_order_row(0, 0);
        for (int done = 0; done < rate; done += callbackframes) {
            module.read_interleaved_stereo(rate, size_t(std::min(callbackframes, rate - done)), buffer.data());
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetLabel(s.file.ends_with("mus.dat") ? "e.xm" : "generated module");
}
BENCHMARK(OpenmptOneSecond)->Unit(benchmark::kMillisecond);

// The audio callback's cost against the time its buffer lasts, at 44100 Hz
// stereo 16-bit with the music and eight overlapping presses of the button's
// sound (about 80 ms apart, as fast as a hand goes), over ten seconds of
// output. worst_fraction is the longest callback in CPU time of its thread
// over the buffer's 23.2 ms: the output drops out once it passes 1, and it
// must stay far below that. worst_wall_fraction is the same in wall time,
// which on a loaded machine also counts the time the thread waited for a core.
double threadseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void MixerCallbackShare(benchmark::State& state)
{
    const ModuleSource& s = source();
    MixerDevice mixer;
    mixer.init(AudioDevice::defaultdevice, rate, 0);
    const uint32_t module = mixer.musicload(s.file, s.offset, s.length, AudioDevice::flagloop);
    uint32_t sample = 0;
    if (s.file.ends_with("mus.dat")) {
        IndexArchive mus(s.file);
        int64_t offset = 0;
        int32_t length = 0;
        if (mus.findentry("m2g.xwav", offset, length)) sample = mixer.sampleload(s.file, offset, length, 65535, 0);
    }
    if (module == 0) {
        state.SkipWithError("module did not load");
        return;
    }
    std::vector<int16_t> buffer(size_t(callbackframes) * 2);
    const double bufferseconds = double(callbackframes) / rate;
    const int callbacks = 10 * rate / callbackframes, pressevery = rate * 80 / 1000 / callbackframes + 1;
    double worst = 0, worstwall = 0, total = 0;
    int64_t count = 0;
    for (auto _ : state) {
        mixer.musicplay(module);
        for (int c = 0; c < callbacks; ++c) {
            if (sample != 0 && c % (8 * pressevery * 4) < 8 * pressevery && c % pressevery == 0) mixer.sampleplay(sample);
            const auto start = std::chrono::steady_clock::now();
            const double cpustart = threadseconds();
            mixer.render(reinterpret_cast<uint8_t*>(buffer.data()), callbackframes);
            const double took = threadseconds() - cpustart;
            worstwall = std::max(worstwall, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            benchmark::DoNotOptimize(buffer.data());
            worst = std::max(worst, took);
            total += took;
            ++count;
        }
    }
    state.counters["worst_fraction"] = worst / bufferseconds;
    state.counters["worst_wall_fraction"] = worstwall / bufferseconds;
    state.counters["mean_fraction"] = total / double(std::max<int64_t>(count, 1)) / bufferseconds;
    state.SetLabel(sample != 0 ? "e.xm + 8 x m2g.xwav" : "generated module, no sample");
}
BENCHMARK(MixerCallbackShare)->Unit(benchmark::kMillisecond)->Iterations(3);

// The limiter over one second of 44100 Hz stereo: a quiet second passes
// untouched, a loud one (a chord at twice full scale) is held down.
void LimiterOneSecond(benchmark::State& state)
{
    const float level = float(state.range(0)) / 100;
    std::vector<float> second(size_t(rate) * 2);
    for (size_t i = 0; i < second.size(); ++i) {
        const double t = double(i / 2) / rate;
        second[i] = float(level * (0.6 * std::sin(2 * 3.14159265 * 220 * t) + 0.4 * std::sin(2 * 3.14159265 * 331 * t)));
    }
    Limiter limiter(rate);
    std::vector<float> work(second.size());
    for (auto _ : state) {
        state.PauseTiming();
        work = second;
        state.ResumeTiming();
        limiter.process(work.data(), work.size() / 2, 2);
        benchmark::DoNotOptimize(work.data());
    }
    state.SetLabel(level > Limiter::threshold ? "loud: limiting" : "quiet: untouched");
}
BENCHMARK(LimiterOneSecond)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// A wave converted to 44100 Hz stereo: the button sound's size (0.9 s at
// 44100 Hz mono) and the longest a sample may be (30 s at the lowest rate,
// stretched to eleven times its frames).
void DecodeWave(benchmark::State& state)
{
    const int32_t waverate = int32_t(state.range(0));
    const int frames = int(state.range(1));
    const std::vector<uint8_t> wave = audiofixtures::makewave(waverate, 1, 8192, frames);
    for (auto _ : state) {
        std::optional<std::vector<float>> out = decodewave(wave, rate, 2);
        benchmark::DoNotOptimize(out->data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(wave.size()));
}
BENCHMARK(DecodeWave)->Args({44100, 39690})->Args({minwaverate, 30 * minwaverate})->Unit(benchmark::kMillisecond);

// Opening an archive of 40 entries and taking one: what a skin change or a
// document costs in the archive layer.
void OpenArchiveAndFind(benchmark::State& state)
{
    std::vector<ArchiveEntry> entries;
    for (int i = 0; i < 40; ++i) entries.push_back({"entry" + std::to_string(i) + ".jpg", std::vector<uint8_t>(20000, 7)});
    const std::vector<uint8_t> bytes = writearchive(entries);
    const std::string file = audiofixtures::writescratch("bench.dat", bytes);
    for (auto _ : state) {
        Archive archive(file);
        benchmark::DoNotOptimize(archive.find("entry39.jpg"));
    }
    std::filesystem::remove(file);
}
BENCHMARK(OpenArchiveAndFind)->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace mirvo
