/*
 * Gathers the page-backed window, clock, sound, display, messages, settings and setup dialog into
 * Services and runs the disk from the page's calls. setupform reads the stored settings before
 * start. start takes the form's answer, paints the cover, builds the rest and creates the stepper.
 * step runs until the stepper returns no wait, and then the disk shuts down once.
 */
#include "web/webdisk.h"

#include <utility>

#include "base/settings.h"
#include "web/page.h"

namespace mirvo {

uint32_t PageClock::now() { return page::now(); }

WebDisk::WebDisk(std::vector<std::string> switches) : switches(std::move(switches)) {}

Services WebDisk::services()
{
    Services services;
    services.window = &window;
    services.clock = &clock;
    services.audio = &sound;
    services.text = &text;
    services.display = &display;
    services.messagebox = &messages;
    services.settingsfile = &settings;
    services.setupdialog = &setupdialog;
    services.args = switches;
    services.datafolders = {diskfolder};
    return services;
}

WebDisk::~WebDisk()
{
    // Shuts down only a started disk that step has not already shut down.
    if (stepper && !ended) mainwindow.shutdown();
}

bool WebDisk::setupform(SetupChoices& form)
{
    Settings stored;
    settings.load();
    readsettings(settings, stored);
    form.showsettings(stored);
    return setupwanted(stored, switches);
}

void WebDisk::start(std::optional<SetupChoices> answer)
{
    setupdialog.answer = answer;
    mainwindow.buildcover();
    mainwindow.paint({0, 0, framewidth, frameheight});
    mainwindow.buildrest();
    mainwindow.startmusic();
    stepper.emplace(static_cast<LoopHost&>(*this));
    tellpage();
}

std::optional<uint32_t> WebDisk::step()
{
    if (ended) return std::nullopt;
    const std::optional<uint32_t> wait = stepper->step();
    if (!wait) {
        // The close was granted: the settings are stored, the sound stops.
        mainwindow.shutdown();
        ended = true;
    }
    tellpage();
    return wait;
}

void WebDisk::tellpage()
{
    // Tells the page only when the cursor setting has changed since the last call.
    if (window.systemcursor == systemcursorshown) return;
    systemcursorshown = window.systemcursor;
    page::systemcursor(systemcursorshown);
}

} // namespace mirvo
