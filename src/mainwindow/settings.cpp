// The main window's settings store and command line.
#include <iostream>

#include "mainwindow/mainwindow.h"
#include "base/settings.h"
#include "setup/settingsfile.h"
#include "setup/setupdialog.h"

namespace mirvo {

void MainWindow::loadsettings()
{
    if (SettingsFile* key = services.settingsfile) {
        if (!key->load())
            std::cerr << "mirvo2: settings file " << key->path() << " " << key->problem
                      << "; defaults are used for what could not be read\n";
        readsettings(*key, options);
    }
    // The choices are stored as OK takes them: a crash or a kill before the
    // disk is left would lose them otherwise.
    if (setupwanted(options, services.args)) {
        if (services.setupdialog && services.setupdialog->showmodal(options, chosenscale())) savesettings();
    }
}

void MainWindow::savesettings()
{
    SettingsFile* key = services.settingsfile;
    if (!key) return;
    writesettings(*key, options);
    // A save that refused before has said why already and leaves problem empty.
    if (!key->save() && !key->problem.empty())
        std::cerr << "mirvo2: settings file " << key->path() << " " << key->problem << "\n";
}

int MainWindow::findswitch(const std::string& text) const { return findparam(services.args, text); }

} // namespace mirvo
