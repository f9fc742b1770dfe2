/*
 * Maps the options record to the setup dialog's control states and back, and decides from the
 * record and the command-line switches whether the dialog shows.
 */
#include "setup/setupdialog.h"

#include <algorithm>

#include "base/settings.h"
#include "setup/settingsfile.h"

namespace mirvo {

bool setupwanted(const Settings& s, const std::vector<std::string>& switches)
{
    // findparam counts from 1 and gives -1 when no switch matches, so any positive result means
    // "-s" was given.
    return s.runsetup || findparam(switches, "-s") > 0;
}

void SetupChoices::showsettings(const Settings& s)
{
    fullscreenbox = s.fullscreen;
    alwaysontopbox = s.alwaysontop;
    fadebox = s.fade;
    magnifierbox = s.magnifier;
    rotorzoombox = s.rotorzoom;
    nosoundbox = s.nosound;
    sixteenbitsbox = s.sixteenbits;
    stereobox = s.stereo;
    // A stored volume of 150 shows as 100, the bar's end.
    volumebar = std::clamp(s.volume, 0, 100);
    // One radio button of three; a rate the dialog does not offer shows as 44kHz.
    rate11025 = s.freq == 11025;
    rate22050 = s.freq == 22050;
    rate44100 = !rate11025 && !rate22050;
    runsetupbox = s.runsetup;
}

void SetupChoices::storechoices(Settings& s) const
{
    s.fullscreen = fullscreenbox;
    s.alwaysontop = alwaysontopbox;
    s.fade = fadebox;
    s.magnifier = magnifierbox;
    s.rotorzoom = rotorzoombox;
    s.nosound = nosoundbox;
    s.sixteenbits = sixteenbitsbox;
    s.stereo = stereobox;
    s.volume = std::clamp(volumebar, 0, 100);
    // When several rate buttons are set, 44100 wins, then 22050; with none set the rate is 44100.
    s.freq = rate44100 ? 44100 : rate22050 ? 22050 : rate11025 ? 11025 : 44100;
    s.runsetup = runsetupbox;
}

} // namespace mirvo
