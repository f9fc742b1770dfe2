#pragma once
#include <cstdint>

namespace mirvo {

// The one record of the user's options. The main window owns it and passes it
// to what reads or changes it; the settings store reads it at start and
// writes it at exit.
struct Settings {
    bool fullscreen = true;
    bool alwaysontop = true;
    bool fade = true;
    bool magnifier = false;
    bool rotorzoom = true;
    bool nosound = false;
    bool sixteenbits = true;
    bool stereo = true;
    int32_t freq = 44100;
    int32_t volume = 100;
    bool runsetup = true;
    int32_t windowscale = 0; // the window's scale: 0 automatic from the desktop's size, 1 to 4 fixed
};

} // namespace mirvo
