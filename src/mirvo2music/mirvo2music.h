#pragma once
#include <cstdint>
#include <string>

class AudioDevice;

// The music player: modules and samples from "mus.dat" through the audio
// device. Every operation is safe in any state; without an initialised
// output each does nothing.
class tmusicplayer {
public:
    explicit tmusicplayer(AudioDevice& device) : device(device) {}

    void musicinit();
    void musicdone();
    void musicplay(const std::string& name);
    void musicvolume(int32_t v);
    void sampleplay(const std::string& name);
    std::string musicstate() const { return playing; }

    std::string playing = "@off"; // "@off", "@stop" or the playing module's name

private:
    bool moduleplays() const { return playing != "@off" && playing != "@stop"; }

    AudioDevice& device;
    uint32_t modulehandle = 0;
    std::string samplename;
    uint32_t samplehandle = 0;
};
