/*
 * Copies the settings record into the dialog's controls when the dialog shows, and back into the
 * record when OK is pressed. The volume is clamped to 0..100 both ways, and the rate is mapped to
 * and from one of three radio buttons.
 */
#include "mirvo2setup/setupdialog.h"

#include <algorithm>

#include "mirvo2share/mirvo2share.h"

void Tsetupform::FormShow(const tsettings& s)
{
    fullscreenbox = s.fullscreen;
    alwaysontopbox = s.alwaysontop;
    fadebox = s.fade;
    lupabox = s.lupa;
    rotorzoombox = s.rotorzoom;
    nosoundbox = s.nosound;
    b16box = s.b16bit;
    stereobox = s.stereo;
    // Out-of-range volumes are pulled to the nearest edge, e.g. 150 shows as 100 and -5 as 0.
    volumebar = std::clamp(s.volume, 0, 100);
    // One radio button of three; a rate the dialog does not offer shows as 44kHz.
    f11 = s.freq == 11025;
    f22 = s.freq == 22050;
    f44 = !f11 && !f22;
    runsetupbox = s.runsetup;
}

void Tsetupform::okbuttonClick(tsettings& s) const
{
    s.fullscreen = fullscreenbox;
    s.alwaysontop = alwaysontopbox;
    s.fade = fadebox;
    s.lupa = lupabox;
    s.rotorzoom = rotorzoombox;
    s.nosound = nosoundbox;
    s.b16bit = b16box;
    s.stereo = stereobox;
    s.volume = std::clamp(volumebar, 0, 100);
    // The buttons are tested 44, 22, 11. When none is set, the rate falls back to 44100.
    s.freq = f44 ? 44100 : f22 ? 22050 : f11 ? 11025 : 44100;
    s.runsetup = runsetupbox;
}
