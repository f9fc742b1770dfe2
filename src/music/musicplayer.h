#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirvo {

class AudioDevice;
class Archives;
class BackgroundJobs;
struct Settings;

// The music player: modules and samples from "mus.dat" through the audio
// device, with the output and the volume the settings ask for. Every
// operation is safe in any state; without an initialised output each does
// nothing.
//
// With background jobs a module is loaded on them: play() returns at once in
// state "@stop", and the module starts on the first update() after its load.
// Without, it loads in the call, so that the sound follows the calls exactly.
class MusicPlayer {
public:
    // A module larger than this is refused unread. Loading holds the entry
    // and libopenmpt's copy of its samples at once, so the limit keeps a load
    // near half a gigabyte; it is 25 minutes of 16-bit stereo samples at
    // 44.1 kHz, far more than a song's instruments take.
    static constexpr int32_t maxmodulebytes = 256 << 20;

    MusicPlayer(AudioDevice& device, const Settings& settings, const Archives& archives,
                BackgroundJobs* jobs = nullptr)
        : device(device), settings(settings), archives(archives), jobs(jobs)
    {
    }
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    void openoutput();
    void closeoutput();
    void play(const std::string& name);
    // Starts a module whose background load has ended; called every tick.
    void update();
    // A module is being loaded in the background.
    bool loading() const { return pending != nullptr; }
    void setvolume(int32_t v);
    void playsample(const std::string& name);
    std::string state() const { return playing; }
    // Holds the module where it is (true) or lets it go on from there
    // (false); only while a module plays. Starting a module or stopping the
    // music ends a pause.
    void pause(bool pause);
    bool ispaused() const { return paused; }

    std::string playing = "@off"; // "@off", "@stop" or the playing module's name
    // Told what was not played and why, in words for the user.
    std::function<void(const std::string&)> onrefusal;

private:
    // A module's load on the background jobs: the handle is set before done.
    struct Load {
        std::string name;
        uint32_t handle = 0;
        std::atomic<bool> done = false;
    };

    bool moduleplays() const { return playing != "@off" && playing != "@stop"; }
    // Plays a module once loaded (handle 0: none could be), from a held
    // output or a running one.
    void begin(const std::string& name, uint32_t handle, bool held);
    void loadinbackground(const std::string& name, int64_t offset, int32_t size);
    // Loads no longer wanted: their modules are freed once they are in.
    void abandonload();
    void freeabandoned();

    AudioDevice& device;
    const Settings& settings;
    const Archives& archives;
    uint32_t modulehandle = 0;
    std::string samplename;
    uint32_t samplehandle = 0;
    bool paused = false; // the output is held with a module in it
    BackgroundJobs* jobs;
    std::shared_ptr<Load> pending;
    std::vector<std::shared_ptr<Load>> abandoned;
};

} // namespace mirvo
