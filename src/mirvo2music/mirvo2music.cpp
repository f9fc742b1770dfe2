#include "mirvo2music/mirvo2music.h"

#include <algorithm>

#include "mirvo2share/mirvo2share.h"
#include "mirvodata/archives.h"
#include "mirvo2music/audiodevice.h"

namespace {
constexpr int32_t mostplaybacks = 65535;
} // namespace

void tmusicplayer::musicinit()
{
    if (playing != "@off") return;
    const int output = settings.nosound ? AudioDevice::nosounddevice : AudioDevice::defaultdevice;
    uint32_t flags = 0;
    if (!settings.b16bit) flags |= AudioDevice::flag8bits;
    if (!settings.stereo) flags |= AudioDevice::flagmono;
    if (!device.init(output, settings.freq, flags)) return;
    device.setvolume(settings.volume);
    playing = "@stop";
    modulehandle = 0;
    samplename.clear();
    samplehandle = 0;
}

void tmusicplayer::musicdone()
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

void tmusicplayer::musicplay(const std::string& name)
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
    musicvolume(settings.volume);
}

// The output is stopped and started again: the module keeps its place.
void tmusicplayer::musicpause(bool pause)
{
    if (!moduleplays() || pause == paused) return;
    if (pause) device.stop();
    else device.start();
    paused = pause;
}

void tmusicplayer::musicvolume(int32_t v)
{
    if (!moduleplays()) return;
    device.setvolume(std::clamp(v, 0, 100));
}

void tmusicplayer::sampleplay(const std::string& name)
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
