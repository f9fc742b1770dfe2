// soundmatch DISKDIR RECORDING EVENTS: checks what reached a sound server
// against the mixer's own offline render of the same modules.
// RECORDING is 44100 Hz 16-bit stereo with RECORDING.stamps beside it (as
// pulsetap writes them); EVENTS has one line an event, in order of time:
//   module NAME NS   the module NAME starts from its beginning (the first
//                    line: the program starts with it; later: a press on it)
//   speaker NS       a press on the speaker button
//   volume NS        a press on the volume slider
// NS is the wall time (CLOCK_REALTIME) in nanoseconds. Prints what it finds
// and ends with status 1 when a frame of music is missing or altered, or an
// event never reaches the recording. Where the server ran dry (silence, then
// the music from where the clock has got) the gap is stepped over and counted; the times from a press to the server
// are printed as "latency NAME MS" lines for the caller to judge.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "archives/archives.h"
#include "portable/audio_mixer.h"

using namespace mirvo;

namespace {

constexpr int rate = 44100;
constexpr size_t framebytes = 4;
// Frames of the render looked for in the recording to align the two: 50 ms.
constexpr size_t alignframes = rate / 20;
// A sample's sound and the limiter's release are over this long after it starts.
constexpr double samplesettles = 3.0;

using Frames = std::vector<uint32_t>; // one 16-bit stereo frame each

Frames readframes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    Frames frames(bytes.size() / framebytes);
    std::copy_n(bytes.data(), frames.size() * framebytes, reinterpret_cast<char*>(frames.data()));
    return frames;
}

// Wall time of each recorded frame, from the reads' stamps. The server hands
// out frames at the pace of its clock, and a read returns when its last frame
// has come or later, never earlier: the recorder may be kept off the
// processor for a while on a busy machine, and then catches up. Of the reads
// that end in the 100 ms from a frame on, the one that returned soonest
// against that pace places it. So a frame's time is when the server mixed it,
// to within the server's block of frames, however late the recorder read it.
// (Not one pace for the whole recording: where the server rewinds to mix in
// a stream that ran dry, the recording gets some frames twice.)
struct Timeline {
    std::vector<std::pair<long long, long long>> reads; // frames so far, ns
    static constexpr long long reach = rate / 10;

    explicit Timeline(const std::string& file)
    {
        std::ifstream in(file);
        long long bytes, ns;
        while (in >> bytes >> ns) reads.emplace_back(bytes / long(framebytes), ns);
    }
    // When the frame had been mixed; frames past the recording's end lie
    // past every event.
    double seconds(size_t frame) const
    {
        const auto f = (long long)frame;
        auto it = std::upper_bound(reads.begin(), reads.end(), std::make_pair(f, LLONG_MAX));
        if (it == reads.end()) return 1e300;
        double best = 1e300;
        for (; it != reads.end() && it->first <= f + reach; ++it)
            best = std::min(best, double(it->second) - double(it->first - 1 - f) * 1e9 / rate);
        return best / 1e9;
    }
    // The first frame mixed at or after a wall time.
    size_t frameat(double when) const
    {
        size_t lo = 0, hi = size_t(reads.empty() ? 0 : reads.back().first);
        while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            if (seconds(mid) < when) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    }
};

Frames render(const std::string& musfile, const Archives& archives, const std::string& name, size_t frames)
{
    MixerDevice mixer;
    int64_t offset = 0;
    int32_t size = 0;
    if (!mixer.init(AudioDevice::nosounddevice, rate, 0) || !archives.musicentry(name, offset, size)) return {};
    const uint32_t module = mixer.musicload(musfile, offset, size, AudioDevice::flagloop);
    if (!module) return {};
    mixer.setvolume(100);
    mixer.musicplay(module);
    Frames out(frames);
    mixer.render(reinterpret_cast<uint8_t*>(out.data()), int(frames));
    return out;
}

// Where the render's frame 0 lies in the recording, looking from `from` on:
// its first 50 ms of sound are found there.
std::optional<size_t> align(const Frames& recording, const Frames& reference, size_t from)
{
    auto sound = std::find_if(reference.begin(), reference.end(), [](uint32_t f) { return f != 0; });
    size_t first = size_t(sound - reference.begin());
    if (first + alignframes > reference.size() || from >= recording.size()) return std::nullopt;
    auto hit = std::search(recording.begin() + long(from), recording.end(), reference.begin() + long(first),
                           reference.begin() + long(first + alignframes));
    if (hit == recording.end() || size_t(hit - recording.begin()) < first) return std::nullopt;
    return size_t(hit - recording.begin()) - first;
}

// Silence the server played because a client's buffer ran dry. PulseAudio
// keeps time through it: what comes late is dropped up to where the clock
// has got, and the music goes on from there. Counted, not a difference.
struct Gaps {
    int count = 0;
    size_t silent = 0;  // frames of silence played
    size_t skipped = 0; // frames of music dropped after it
};

// The first recorded frame in [from, to) that differs from the render placed
// at `origin`, stepping over runs of inserted silence (which move `origin`
// on). A frame after such a run that is not the next one of the render is a
// difference (an altered frame); one from later in the render is counted as
// skipped.
size_t firstdifference(const Frames& recording, const Frames& reference, size_t& origin, size_t from, size_t to,
                       Gaps& gaps)
{
    constexpr size_t window = 256;
    size_t i = std::max(from, origin);
    while (i < std::min({to, recording.size(), origin + reference.size()})) {
        if (recording[i] == reference[i - origin]) {
            ++i;
            continue;
        }
        // Inserted silence began at or before i (the render may have been
        // silent too); where the sound resumes it must go on with the render.
        size_t start = i;
        while (start > origin && recording[start - 1] == 0) --start;
        size_t end = i;
        while (end < recording.size() && recording[end] == 0) ++end;
        if (recording[i] != 0 || end + window > recording.size()) return i;
        const size_t resumed = start - origin; // the render's frame that should come next
        const auto next = reference.begin() + long(resumed);
        const auto last = std::min(next + long(2 * (end - start) + window), reference.end());
        const auto found = std::search(next - long(std::min(resumed, end - start)), last, recording.begin() + long(end),
                                       recording.begin() + long(end + window));
        if (found == last) return i;
        const size_t at = size_t(found - reference.begin());
        ++gaps.count;
        gaps.silent += end - start;
        gaps.skipped += at > resumed ? at - resumed : 0;
        origin = end - at;
        i = end;
    }
    return i;
}

// Finds the recording's frames at `at` in the render near where `origin`
// puts them, and moves `origin` to match.
bool realign(const Frames& recording, const Frames& reference, size_t& origin, size_t at)
{
    constexpr long window = 256, reach = rate;
    if (at < origin || at + window > recording.size()) return false;
    const long expected = long(at - origin);
    const auto first = reference.begin() + std::max(0L, expected - reach);
    const auto last = reference.begin() + std::min(long(reference.size()), expected + reach + window);
    const auto found = std::search(first, last, recording.begin() + long(at), recording.begin() + long(at) + window);
    if (found == last) return false;
    origin = at - size_t(found - reference.begin());
    return true;
}

struct Event {
    std::string what, name;
    double when;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: soundmatch DISKDIR RECORDING EVENTS\n";
        return 2;
    }
    Archives archives;
    archives.open({argv[1]});
    const std::string musfile = archives.musicfile();
    const Frames recording = readframes(argv[2]);
    const Timeline timeline(std::string(argv[2]) + ".stamps");
    std::vector<Event> events;
    std::ifstream in(argv[3]);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        Event e;
        long long ns = 0;
        words >> e.what;
        if (e.what == "module") words >> e.name;
        words >> ns;
        e.when = double(ns) / 1e9;
        events.push_back(e);
    }
    if (events.empty() || events[0].what != "module") return 2;

    bool ok = true;
    auto failed = [&](const std::string& why) {
        std::cout << "FAIL: " << why << '\n';
        ok = false;
    };
    auto ms = [](double s) { return long(s * 1000 + 0.5); };
    Frames reference;
    Gaps gaps;
    size_t origin = 0;      // the recorded frame where the reference's frame 0 lies
    size_t checkedfrom = 0; // frames before this one are accounted for
    std::string playing;
    for (size_t e = 0; e < events.size() && ok; ++e) {
        const Event& event = events[e];
        const size_t pressframe = timeline.frameat(event.when);
        if (event.what == "module") {
            Frames next = render(musfile, archives, event.name, recording.size());
            auto at = align(recording, next, e == 0 ? 0 : pressframe);
            if (!at) {
                failed(event.name + " never reached the server");
                break;
            }
            if (e > 0) {
                // The old module plays, unaltered, until it stops; silence
                // may follow while the new one loads.
                size_t d = firstdifference(recording, reference, origin, checkedfrom, *at, gaps);
                if (std::any_of(recording.begin() + long(d), recording.begin() + long(*at), [](uint32_t f) { return f != 0; }))
                    failed(playing + " differs from its render " + std::to_string(ms(timeline.seconds(d) - timeline.seconds(checkedfrom))) +
                           " ms after it began, before " + event.name + " reached the server");
                std::cout << "latency module " << ms(timeline.seconds(*at) - event.when) << '\n';
            }
            reference = std::move(next);
            origin = checkedfrom = *at;
            playing = event.name;
        } else {
            // Everything up to the press is the module alone, sample for sample.
            size_t d = firstdifference(recording, reference, origin, checkedfrom, recording.size(), gaps);
            if (d < pressframe) {
                failed(playing + " differs from its render " + std::to_string(ms(timeline.seconds(pressframe) - timeline.seconds(d))) + " ms before the " + event.what + " press");
                break;
            }
            if (d >= std::min(recording.size(), origin + reference.size())) {
                failed("the " + event.what + " press never reached the server");
                break;
            }
            std::cout << "latency " << event.what << ' ' << ms(timeline.seconds(d) - event.when) << '\n';
            std::cout << "identical " << playing << ' ' << ms(timeline.seconds(d) - timeline.seconds(checkedfrom)) << " ms\n";
            if (event.what != "speaker") break; // the volume differs from then on
            // Once the sample is over the music alone comes again; a gap
            // while it sounded may have moved it: find it again.
            checkedfrom = timeline.frameat(event.when + samplesettles);
            if (!realign(recording, reference, origin, checkedfrom)) {
                failed("the music alone did not come back after the speaker's sound");
                break;
            }
        }
    }
    std::cout << "the server ran dry " << gaps.count << " times: " << ms(double(gaps.silent) / rate)
              << " ms of silence, " << ms(double(gaps.skipped) / rate) << " ms of music skipped\n";
    std::cout << (ok ? "music matches its render\n" : "");
    return ok ? 0 : 1;
}
