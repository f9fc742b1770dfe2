#pragma once
#include <future>
#include <memory>

#include "base/clock.h"
#include "mainwindow/mainwindow.h"
#include "platform/audio_sdl.h"
#include "platform/messagebox_fltk.h"
#include "platform/sdldisplay.h"
#include "platform/sdlwindow.h"
#include "platform/setupdialog_fltk.h"
#include "portable/text_freetype.h"
#include "setup/commandline.h"
#include "setup/settingsfile.h"

namespace mirvo {

class SdlClock : public Clock {
public:
    uint32_t now() override { return SDL_GetTicks(); }
};

// The setup dialog, closed from outside as if cancelled when SIGINT or SIGTERM
// comes: its own loop knows nothing of them.
class QuittableSetupDialog : public SetupDialog {
public:
    bool showmodal(Settings& s) override;

private:
    static void check(void*);

    FltkSetupDialog dialog;
};

// What the desktop gives the main window, made once the video has started:
// the window with its presenter and display, the sound, the text layer (from
// the font thread, taken once the window is made), the settings file, the
// setup dialog, the message boxes and the clock. Throws std::runtime_error
// when the window or the text layer cannot be made.
class DesktopHost {
public:
    DesktopHost(FltkMessageBoxes& boxes, std::future<std::unique_ptr<FreeTypeTextRenderer>>& fonts);

    // The record of every seam the main window uses, with what the command
    // line asks for.
    Services services(const CommandLine& commandline);

    SdlClock clock;
    SdlWindow window;

private:
    SdlAudioDevice sound;
    SettingsFile settingsfile;
    QuittableSetupDialog setupdialog;
    FltkMessageBoxes& boxes;
    // Left before the window goes.
    SdlDisplay display;
    std::unique_ptr<FreeTypeTextRenderer> text;
};

} // namespace mirvo
