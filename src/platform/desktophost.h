#pragma once
#include <memory>
#include <string_view>

#include "base/clock.h"
#include "mainwindow/mainwindow.h"
#include "platform/audio_desktop.h"
#include "platform/messagebox_fltk.h"
#include "platform/sdldisplay.h"
#include "platform/sdlwindow.h"
#include "platform/setupdialog_fltk.h"
#include "platform/threadjobs.h"
#include "portable/text_freetype.h"
#include "setup/commandline.h"
#include "setup/settingsfile.h"

namespace mirvo {

class SdlClock : public Clock {
public:
    uint32_t now() override { return SDL_GetTicks(); }
};

// The setup dialog, closed from outside as if cancelled when a quit signal
// comes: its own loop knows nothing of them.
class QuittableSetupDialog : public SetupDialog {
public:
    bool showmodal(Settings& s, int32_t scale) override;

private:
    static void check(void*);

    FltkSetupDialog dialog;
};

// The text layer, made when it is first used. The cover, the first frame,
// shows no text, and reading the font set-up costs about a sixth of the CPU
// time to it: the main screen, built once the cover is on screen, pays for
// it instead. Its first use throws std::runtime_error when "Arial" in any of
// its four styles is missing.
class TextOnFirstUse : public TextRenderer {
public:
    int textwidth(const Font& font, std::string_view text) override { return renderer().textwidth(font, text); }
    int textheight(const Font& font, std::string_view text) override { return renderer().textheight(font, text); }
    void drawtext(Bitmap& dst, const Font& font, int x, int y, std::string_view text, Rect clip) override
    {
        renderer().drawtext(dst, font, x, y, text, clip);
    }

private:
    TextRenderer& renderer();

    std::unique_ptr<FreeTypeTextRenderer> made;
};

// What the desktop gives the main window, made once the video has started:
// the window with its presenter and display, the sound and a thread that
// loads its modules, the text layer (made on its first use), the settings
// file, the setup dialog, the message boxes and the clock. Throws std::runtime_error when the window cannot be made.
class DesktopHost {
public:
    explicit DesktopHost(FltkMessageBoxes& boxes);

    // The record of every seam the main window uses, with what the command
    // line asks for.
    Services services(const CommandLine& commandline);

    SdlClock clock;
    SdlWindow window;

private:
    DesktopAudioDevice sound;
    ThreadJobs jobs; // loads modules into the sound: goes first
    SettingsFile settingsfile;
    QuittableSetupDialog setupdialog;
    FltkMessageBoxes& boxes;
    // Left before the window goes.
    SdlDisplay display;
    TextOnFirstUse text;
};

} // namespace mirvo
