#include "music/musicplayer.h"

#include <algorithm>

#include "base/settings.h"
#include "archives/archive.h"
#include "archives/archives.h"
#include "music/backgroundjobs.h"
#include "music/audiodevice.h"

namespace mirvo {

namespace {
constexpr int32_t mostplaybacks = 65535;

std::string megabytes(int32_t bytes) { return std::to_string((int64_t(bytes) + (1 << 20) - 1) >> 20) + " MB"; }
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

MusicPlayer::~MusicPlayer()
{
    // The jobs load into the device: none may outlive the player's use of it.
    if (jobs) jobs->wait();
}

void MusicPlayer::closeoutput()
{
    if (playing == "@off") return;
    // Freeing the output below releases what the loads brought in.
    if (jobs) jobs->wait();
    pending = nullptr;
    abandoned.clear();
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
    abandonload();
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
    if (!archives.musicentry(name, offset, size)) return begin(name, 0, held);
    if (size > maxmodulebytes) {
        if (onrefusal)
            onrefusal("The module \"" + printablename(name) + "\" is not played: it takes " + megabytes(size) +
                      ", more than the " + megabytes(maxmodulebytes) + " a module may take.");
        return begin(name, 0, held);
    }
    if (!jobs) return begin(name, device.musicload(archives.musicfile(), offset, size, AudioDevice::flagloop), held);
    // Silent until the module is in, as after "@stop".
    if (!held) device.stop();
    playing = "@stop";
    loadinbackground(name, offset, size);
}

void MusicPlayer::begin(const std::string& name, uint32_t handle, bool held)
{
    modulehandle = handle;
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

void MusicPlayer::loadinbackground(const std::string& name, int64_t offset, int32_t size)
{
    pending = std::make_shared<Load>();
    pending->name = name;
    jobs->run([load = pending, &device = device, file = archives.musicfile(), offset, size] {
        load->handle = device.musicload(file, offset, size, AudioDevice::flagloop);
        load->done = true;
    });
}

void MusicPlayer::update()
{
    freeabandoned();
    if (!pending || !pending->done) return;
    const std::shared_ptr<Load> load = std::move(pending);
    begin(load->name, load->handle, true);
}

void MusicPlayer::abandonload()
{
    if (pending) abandoned.push_back(std::move(pending));
    freeabandoned();
}

void MusicPlayer::freeabandoned()
{
    std::erase_if(abandoned, [this](const std::shared_ptr<Load>& load) {
        if (!load->done) return false;
        if (load->handle != 0) device.musicfree(load->handle);
        return true;
    });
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
