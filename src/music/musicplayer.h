#pragma once
#include <cstdint>
#include <string>

namespace mirvo {

class AudioDevice;
class Archives;
struct Settings;

// The music player: modules and samples from "mus.dat" through the audio
// device, with the output and the volume the settings ask for. Every
// operation is safe in any state; without an initialised output each does
// nothing.
class MusicPlayer {
public:
    MusicPlayer(AudioDevice& device, const Settings& settings, const Archives& archives)
        : device(device), settings(settings), archives(archives)
    {
    }

    void openoutput();
    void closeoutput();
    void play(const std::string& name);
    void setvolume(int32_t v);
    void playsample(const std::string& name);
    std::string state() const { return playing; }
    // Holds the module where it is (true) or lets it go on from there
    // (false); only while a module plays. Starting a module or stopping the
    // music ends a pause.
    void pause(bool pause);
    bool ispaused() const { return paused; }

    std::string playing = "@off"; // "@off", "@stop" or the playing module's name

private:
    bool moduleplays() const { return playing != "@off" && playing != "@stop"; }

    AudioDevice& device;
    const Settings& settings;
    const Archives& archives;
    uint32_t modulehandle = 0;
    std::string samplename;
    uint32_t samplehandle = 0;
    bool paused = false; // the output is held with a module in it
};

} // namespace mirvo
