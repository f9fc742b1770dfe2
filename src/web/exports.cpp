// The module's entry points for the page: it makes the disk, steps it from
// its timer, hands it input and draws what changed. Every call after the first
// takes the disk the first gave.
#include <emscripten.h>

#include <array>
#include <cstdio>
#include <exception>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "web/webdisk.h"

using namespace mirvo;

namespace {

// The page's reply to mirvo_step once the disk has ended.
constexpr int stepended = -1;

// The setup form's check boxes and radio buttons, as the page hands them
// over after the volume.
constexpr std::array setupflags = {
    &SetupChoices::fullscreenbox, &SetupChoices::alwaysontopbox, &SetupChoices::fadebox,
    &SetupChoices::magnifierbox,  &SetupChoices::rotorzoombox,   &SetupChoices::nosoundbox,
    &SetupChoices::rate44100,     &SetupChoices::rate22050,      &SetupChoices::rate11025,
    &SetupChoices::stereobox,     &SetupChoices::sixteenbitsbox, &SetupChoices::runsetupbox,
};

} // namespace

extern "C" {

// The disk, made but not started. `switches`: the page's words for the
// command line's, one a line.
EMSCRIPTEN_KEEPALIVE WebDisk* mirvo_create(const char* switches)
{
    std::vector<std::string> words;
    std::istringstream lines(switches);
    for (std::string word; std::getline(lines, word);)
        if (!word.empty()) words.push_back(word);
    return new WebDisk(std::move(words));
}

// The setup form's controls as the stored settings show them, into
// `controls` (the volume, then the flags in the order of setupflags); 1 when the form is to show before the disk starts.
EMSCRIPTEN_KEEPALIVE int mirvo_setupform(WebDisk* disk, int32_t* controls)
{
    SetupChoices form;
    const bool wanted = disk->setupform(form);
    controls[0] = form.volumebar;
    for (size_t i = 0; i < setupflags.size(); ++i) controls[i + 1] = form.*setupflags[i] ? 1 : 0;
    return wanted ? 1 : 0;
}

// Starts the disk on the page's clock: the cover is on the canvas. `answer`:
// the setup form's controls when OK closed it, else null. 0, with the reason
// on the console, when it cannot start.
EMSCRIPTEN_KEEPALIVE int mirvo_start(WebDisk* disk, const int32_t* answer)
{
    std::optional<SetupChoices> form;
    if (answer) {
        SetupChoices& controls = form.emplace();
        controls.volumebar = answer[0];
        for (size_t i = 0; i < setupflags.size(); ++i) controls.*setupflags[i] = answer[i + 1] != 0;
    }
    try {
        disk->start(form);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mirvo2: %s\n", e.what());
        return 0;
    }
    return 1;
}

// Milliseconds until the next step is due, or -1 once the disk has ended.
EMSCRIPTEN_KEEPALIVE int mirvo_step(WebDisk* disk)
{
    const std::optional<uint32_t> wait = disk->step();
    return wait ? int(*wait) : stepended;
}

EMSCRIPTEN_KEEPALIVE void mirvo_end(WebDisk* disk) { delete disk; }

// Pointer and keys, in frame pixels and Windows key codes.
EMSCRIPTEN_KEEPALIVE void mirvo_pointer(WebDisk* disk, int x, int y)
{
    disk->window.pointerover({x, y});
    disk->form().mousemove(x, y);
}
EMSCRIPTEN_KEEPALIVE void mirvo_pointerleft(WebDisk* disk) { disk->window.pointerleft(); }
EMSCRIPTEN_KEEPALIVE void mirvo_press(WebDisk* disk, int button, int x, int y)
{
    disk->window.pointerover({x, y});
    disk->form().mousedown(uint8_t(button), x, y);
}
EMSCRIPTEN_KEEPALIVE void mirvo_release(WebDisk* disk, int button, int x, int y)
{
    disk->window.pointerover({x, y});
    disk->form().mouseup(uint8_t(button), x, y);
}
EMSCRIPTEN_KEEPALIVE void mirvo_wheel(WebDisk* disk, int down)
{
    if (down) disk->form().wheeldown();
    else disk->form().wheelup();
}
EMSCRIPTEN_KEEPALIVE void mirvo_keydown(WebDisk* disk, int key, int shift)
{
    disk->form().keydown(uint16_t(key), uint8_t(shift));
}
EMSCRIPTEN_KEEPALIVE void mirvo_keyup(WebDisk* disk, int key) { disk->form().keyup(uint16_t(key)); }
EMSCRIPTEN_KEEPALIVE void mirvo_focuslost(WebDisk* disk) { disk->form().focuslost(); }
EMSCRIPTEN_KEEPALIVE void mirvo_close(WebDisk* disk) { disk->form().close(); }

// The canvas: its RGBA pixels, and the area changed since the last call
// (left, top, right, bottom into `area`; false when none).
EMSCRIPTEN_KEEPALIVE const uint8_t* mirvo_pixels(WebDisk* disk) { return disk->window.pixels(); }
EMSCRIPTEN_KEEPALIVE int mirvo_changed(WebDisk* disk, int32_t* area)
{
    const Area a = disk->window.takechanged();
    area[0] = a.left;
    area[1] = a.top;
    area[2] = a.right;
    area[3] = a.bottom;
    return a.left < a.right ? 1 : 0;
}

// Stores the settings now, as leaving would: the page may be closed any time.
EMSCRIPTEN_KEEPALIVE void mirvo_savesettings(WebDisk* disk) { disk->form().savesettings(); }

// The sound as the mixer was set up: its rate (0 without sound), channels
// and bytes a sample (1: unsigned 8-bit; 2: signed 16-bit); and the next
// `frames` frames of it.
EMSCRIPTEN_KEEPALIVE int mirvo_soundrate(WebDisk* disk)
{
    return disk->sound.initialised() ? disk->sound.rate() : 0;
}
EMSCRIPTEN_KEEPALIVE int mirvo_soundchannels(WebDisk* disk) { return disk->sound.channels(); }
EMSCRIPTEN_KEEPALIVE int mirvo_soundbytes(WebDisk* disk) { return disk->sound.bytespersample(); }
EMSCRIPTEN_KEEPALIVE void mirvo_sound(WebDisk* disk, uint8_t* buffer, int frames) { disk->sound.render(buffer, frames); }

} // extern "C"
