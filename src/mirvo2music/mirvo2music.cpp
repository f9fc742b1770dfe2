#include "mirvo2music/mirvo2music.h"

#include <algorithm>

#include "mirvo2share/mirvo2share.h"
#include "mirvodata/mirvodata.h"
#include "mirvo2music/audiodevice.h"

std::string playing = "@off";

namespace {
uint32_t modulehandle = 0;
std::string samplename;
uint32_t samplehandle = 0;

constexpr int32_t mostplaybacks = 65535;

bool findmusentry(const std::string& name, int32_t& offset, int32_t& size)
{
    return musdata && musdata->findentry(name, offset, size);
}

bool moduleplays() { return playing != "@off" && playing != "@stop"; }
} // namespace

void musicinit()
{
    if (playing != "@off") return;
    int device = settings.nosound ? AudioDevice::nosounddevice : AudioDevice::defaultdevice;
    uint32_t flags = 0;
    if (!settings.b16bit) flags |= AudioDevice::flag8bits;
    if (!settings.stereo) flags |= AudioDevice::flagmono;
    if (!audio().init(device, settings.freq, flags)) return;
    audio().setvolume(settings.volume);
    playing = "@stop";
    modulehandle = 0;
    samplename.clear();
    samplehandle = 0;
}

void musicdone()
{
    if (playing == "@off") return;
    if (playing != "@stop") audio().stop();
    // Freeing the output releases the module and the sample with it.
    audio().free();
    playing = "@off";
    modulehandle = 0;
    samplename.clear();
    samplehandle = 0;
}

void musicplay(const std::string& name)
{
    if (playing == "@off") return;
    if (modulehandle != 0) audio().musicfree(modulehandle);
    modulehandle = 0;
    if (name == "@stop") {
        audio().stop();
        playing = "@stop";
        return;
    }
    int32_t offset = 0, size = 0;
    if (findmusentry(name, offset, size))
        modulehandle = audio().musicload(musdata->filename(), offset, size, AudioDevice::flagloop);
    if (playing == "@stop") audio().start();
    if (modulehandle == 0) {
        playing = "@stop";
        audio().stop();
        return;
    }
    audio().musicplay(modulehandle);
    playing = name;
    // Applied after the state changes, so that a module started from "@stop"
    // also plays at the volume the slider set while nothing played.
    musicvolume(settings.volume);
}

void musicvolume(int32_t v)
{
    if (!moduleplays()) return;
    audio().setvolume(std::clamp(v, 0, 100));
}

void sampleplay(const std::string& name)
{
    if (!moduleplays()) return;
    if (name != samplename) {
        if (!samplename.empty()) {
            audio().samplestop(samplehandle);
            audio().samplefree(samplehandle);
        }
        int32_t offset = 0, size = 0;
        samplehandle = 0;
        if (findmusentry(name, offset, size))
            samplehandle = audio().sampleload(musdata->filename(), offset, size, mostplaybacks, 0);
        samplename = samplehandle != 0 ? name : "";
    }
    if (samplehandle != 0) audio().sampleplay(samplehandle);
}

std::string musicstate() { return playing; }
