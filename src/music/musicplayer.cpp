#include "music/musicplayer.h"

#include <algorithm>

#include "base/settings.h"
#include "archives/archives.h"
#include "music/audiodevice.h"

namespace mirvo {

namespace {
constexpr int32_t mostplaybacks = 65535;
} // namespace

void MusicPlayer::openoutput()
{
    if (playing != "@off") return;
    const int output = settings.nosound ? AudioDevice::nosounddevice : AudioDevice::defaultdevice;
    uint32_t flags = 0;
    if (!settings.sixteenbits) flags |= AudioDevice::flag8bits;
    if (!settings.stereo) flags |= AudioDevice::flagmono;
    if (!device.init(output, settings.freq, flags)) return;
    device.setvolume(settings.volume);
    playing = "@stop";
    modulehandle = 0;
    samplename.clear();
    samplehandle = 0;
}

void MusicPlayer::closeoutput()
{
    if (playing == "@off") return;
    if (playing != "@stop") device.stop();
    // Freeing the output releases the module and the sample with it.
    device.free();
    playing = "@off";
    paused = false;
    modulehandle = 0;
    samplename.clear();
    samplehandle = 0;
}

void MusicPlayer::play(const std::string& name)
{
    if (playing == "@off") return;
    if (modulehandle != 0) device.musicfree(modulehandle);
    modulehandle = 0;
    // A held output must run again for the new module.
    const bool held = playing == "@stop" || paused;
    paused = false;
    if (name == "@stop") {
        device.stop();
        playing = "@stop";
        return;
    }
    int64_t offset = 0;
    int32_t size = 0;
    if (archives.musicentry(name, offset, size))
        modulehandle = device.musicload(archives.musicfile(), offset, size, AudioDevice::flagloop);
    if (held) device.start();
    if (modulehandle == 0) {
        playing = "@stop";
        device.stop();
        return;
    }
    device.musicplay(modulehandle);
    playing = name;
    // Applied after the state changes, so that a module started from "@stop"
    // also plays at the volume the slider set while nothing played.
    setvolume(settings.volume);
}

// The output is held and let go again: the module keeps its place.
void MusicPlayer::pause(bool pause)
{
    if (!moduleplays() || pause == paused) return;
    device.pause(pause);
    paused = pause;
}

void MusicPlayer::setvolume(int32_t v)
{
    if (!moduleplays()) return;
    device.setvolume(std::clamp(v, 0, 100));
}

void MusicPlayer::playsample(const std::string& name)
{
    // A paused module is silent too: the sound would burst out on resuming.
    if (!moduleplays() || paused) return;
    if (name != samplename) {
        if (!samplename.empty()) {
            device.samplestop(samplehandle);
            device.samplefree(samplehandle);
        }
        int64_t offset = 0;
        int32_t size = 0;
        samplehandle = 0;
        if (archives.musicentry(name, offset, size))
            samplehandle = device.sampleload(archives.musicfile(), offset, size, mostplaybacks, 0);
        samplename = samplehandle != 0 ? name : "";
    }
    if (samplehandle != 0) device.sampleplay(samplehandle);
}

} // namespace mirvo
