#pragma once
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "mainwindow/mainwindow.h"
#include "portable/audio_mixer.h"
#include "portable/folderfaces.h"
#include "portable/loop.h"
#include "portable/text_freetype.h"
#include "setup/settingsfile.h"
#include "web/canvaswindow.h"
#include "web/pagedisplay.h"
#include "web/pagesetup.h"

namespace mirvo {

// Where the page puts what the program reads, in the module's own file
// system: the disk's three archives, the fonts (built into the module) and
// the settings file, which the page keeps in its local storage.
inline constexpr const char* diskfolder = "/disk";
inline constexpr const char* fontfolder = "/fonts";
inline constexpr const char* settingspath = "/settings/Mirvo2.conf";

// The page's clock: the milliseconds the page reports (a virtual clock in
// the tests, which drive the page's side themselves).
class PageClock : public Clock {
public:
    uint32_t now() override;
};

// The disk in a page: the main window on a canvas, the page's display and
// message boxes, the mixer the page pulls sound from, and the loop one step
// at a time, run from the page's timer. Input comes straight from the page's
// event handlers, between two steps; a handler runs inside the user's
// gesture, which the Fullscreen API wants.
class WebDisk : private LoopHost {
public:
    // switches: the page's words for the command line's ("-s").
    explicit WebDisk(std::vector<std::string> switches);
    ~WebDisk() override;

    // The setup dialog's controls as the stored settings show them; true when
    // the dialog is to show before the disk starts.
    bool setupform(SetupChoices& form);
    // Builds the program and shows the cover, then makes the rest and starts
    // the music, as the desktop does once its window shows. `answer` is the
    // setup dialog's, nothing when it was closed without OK or not shown.
    // Throws ArchiveError when an archive cannot be used.
    void start(std::optional<SetupChoices> answer);
    // One turn of the loop: how long the page may wait before the next, or
    // nothing once the disk has ended.
    std::optional<uint32_t> step();

    MainWindow& form() { return mainwindow; }
    CanvasWindow window;
    MixerDevice sound;

private:
    uint32_t now() override { return clock.now(); }
    void dispatchwaiting() override {}
    void waitforevent(uint32_t) override {}
    void tick() override { mainwindow.tick(); }
    bool finished() override { return mainwindow.closed(); }
    // The seams the main window is made with: the members above it.
    Services services();
    // Brings the page up to date with what the step changed.
    void tellpage();

    PageClock clock;
    PageDisplay display{window};
    PageMessages messages;
    PageSetupDialog setupdialog;
    std::vector<std::string> switches;
    SettingsFile settings{settingspath};
    FreeTypeTextRenderer text{folderfaces(fontfolder)};
    MainWindow mainwindow{services()};
    std::optional<LoopStepper> stepper;
    bool ended = false;
    bool systemcursorshown = true;
};

} // namespace mirvo
