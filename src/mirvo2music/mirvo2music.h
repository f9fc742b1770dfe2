#pragma once
#include <cstdint>
#include <string>

class AudioDevice;
class tarchives;
struct tsettings;

// The music player: modules and samples from "mus.dat" through the audio
// device, with the output and the volume the settings ask for. Every
// operation is safe in any state; without an initialised output each does
// nothing.
class tmusicplayer {
public:
    tmusicplayer(AudioDevice& device, const tsettings& settings, const tarchives& archives)
        : device(device), settings(settings), archives(archives)
    {
    }

    void musicinit();
    void musicdone();
    void musicplay(const std::string& name);
    void musicvolume(int32_t v);
    void sampleplay(const std::string& name);
    std::string musicstate() const { return playing; }
    // Holds the module where it is (true) or lets it go on from there
    // (false); only while a module plays. Starting a module or stopping the
    // music ends a pause.
    void musicpause(bool pause);
    bool musicpaused() const { return paused; }

    std::string playing = "@off"; // "@off", "@stop" or the playing module's name

private:
    bool moduleplays() const { return playing != "@off" && playing != "@stop"; }

    AudioDevice& device;
    const tsettings& settings;
    const tarchives& archives;
    uint32_t modulehandle = 0;
    std::string samplename;
    uint32_t samplehandle = 0;
    bool paused = false; // the output is held with a module in it
};
