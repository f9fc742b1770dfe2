// Shows the setup dialog alone over options given as NAME=VALUE arguments
// (stored names and texts, read as the settings file reads them), then prints
// how it closed and the options it leaves, as the settings file would hold
// them. For looking at the dialog and driving it by hand or from a script.
#include <algorithm>
#include <iostream>
#include <string_view>

#include "setup/settingsfile.h"
#include "base/settings.h"
#include "platform/setupdialog_fltk.h"

using namespace mirvo;

int main(int argc, char** argv)
{
    Settings s;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        size_t equals = arg.find('=');
        std::string note = "not NAME=VALUE";
        bool read = equals != std::string_view::npos &&
                    readsettingvalue(s, arg.substr(0, equals), arg.substr(equals + 1), &note);
        if (!read) {
            std::cerr << "mirvo2-setupdialog: " << arg << ": " << note << "\n";
            return 2;
        }
    }
    FltkSetupDialog dialog;
    // At the scale the setting fixes, as the program shows it then.
    bool confirmed = dialog.showmodal(s, std::max(s.windowscale, 1));
    SettingsFile shown("");
    writesettings(shown, s);
    std::cout << (confirmed ? "OK" : "closed") << "\n" << shown.text();
    return 0;
}
