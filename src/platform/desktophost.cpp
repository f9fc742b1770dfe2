#include "platform/desktophost.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/fontconfigfaces.h"
#include "platform/quitsignals.h"
#include "platform/x11present.h"

namespace mirvo {

namespace {

constexpr double checkinterval = 0.05; // how often the setup dialog looks for a signal, in seconds

// The archives are looked for in the working directory, next to the program,
// then in the data folder of the prefix the program is installed in. A disk
// chosen with --disk, else with MIRVO2_DISK, is looked for in its folder
// only, so that a disk half there is an error rather than a mix with the
// stock disk.
std::vector<std::string> archivefolders(const std::optional<std::string>& disk)
{
    if (disk) return {*disk};
    if (const char* chosen = std::getenv("MIRVO2_DISK"); chosen && *chosen) return {chosen};
    std::vector<std::string> folders{""};
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return folders;
    folders.push_back(self.parent_path().string());
    folders.push_back((self.parent_path() / MIRVO_DATA_FROM_BIN).lexically_normal().string());
    return folders;
}

} // namespace

bool QuittableSetupDialog::showmodal(Settings& s, int32_t scale)
{
    if (quitsignal()) return false;
    Fl::add_timeout(checkinterval, check);
    const bool confirmed = dialog.showmodal(s, scale);
    Fl::remove_timeout(check);
    return confirmed;
}

void QuittableSetupDialog::check(void*)
{
    if (!quitsignal()) {
        Fl::repeat_timeout(checkinterval, check);
        return;
    }
    while (Fl_Window* window = Fl::first_window()) window->hide();
}

TextRenderer& TextOnFirstUse::renderer()
{
    if (!made) made = std::make_unique<FreeTypeTextRenderer>(fontconfigfaces());
    return *made;
}

DesktopHost::DesktopHost(FltkMessageBoxes& boxes)
    : window("Mirvo ][", framewidth, frameheight), boxes(boxes), display(window, modeswitchasked())
{
    window.setpresenter(x11presenter(window.sdlwindow()));
    boxes.setowner(window.sdlwindow());
}

Services DesktopHost::services(const CommandLine& commandline)
{
    Services services;
    services.window = &window;
    services.display = &display;
    services.messagebox = &boxes;
    services.clock = &clock;
    services.audio = &sound;
    services.jobs = &jobs;
    services.text = &text;
    services.settingsfile = &settingsfile;
    services.setupdialog = &setupdialog;
    services.args = commandline.switches;
    services.datafolders = archivefolders(commandline.disk);
    services.windowscale = commandline.scale;
    return services;
}

} // namespace mirvo
