// The main window's settings store and command line.
#include <iostream>

#include "mirvo2/mirvo2gui.h"
#include "mirvo2share/mirvo2share.h"
#include "mirvo2setup/settingsfile.h"
#include "mirvo2setup/setupdialog.h"

void TForm1::loadreg()
{
    if (SettingsFile* key = services.settingsfile) {
        if (!key->load())
            std::cerr << "mirvo2: settings file " << key->path() << " " << key->problem
                      << "; defaults are used for what could not be read\n";
        readsettings(*key, settings);
    }
    if (settings.runsetup || findparamstr("-s") > 0) {
        if (services.setupdialog) services.setupdialog->showmodal(settings);
    }
}

void TForm1::savereg()
{
    SettingsFile* key = services.settingsfile;
    if (!key) return;
    writesettings(*key, settings);
    // A save that refused before has said why already and leaves problem empty.
    if (!key->save() && !key->problem.empty())
        std::cerr << "mirvo2: settings file " << key->path() << " " << key->problem << "\n";
}

int TForm1::findparamstr(const std::string& text) const { return findparam(services.args, text); }
