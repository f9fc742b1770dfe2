#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mirvo {

struct Settings;

// The setup dialog as the program sees it: shown modally over the options
// before the main window exists.
class SetupDialog {
public:
    virtual ~SetupDialog() = default;
    // Shows the dialog until it closes; true when OK closed it, and only then
    // has `s` taken the dialog's values. It is drawn `scale` times as large,
    // as the main window will be.
    virtual bool showmodal(Settings& s, int32_t scale) = 0;
};

// Whether the dialog shows before the main window: the user left "Run setup
// on next startup" checked, or the switches of the command line hold "-s" in
// any letter case.
bool setupwanted(const Settings& s, const std::vector<std::string>& switches);

// The control states of the dialog "setupform", named after its controls. A
// window shows these; the mapping to and from the options is here, so that it
// does not depend on any toolkit.
struct SetupChoices {
    bool fullscreenbox = false;
    bool alwaysontopbox = false;
    bool fadebox = false;
    bool magnifierbox = false;
    bool rotorzoombox = false;
    bool nosoundbox = false;
    int32_t volumebar = 0; // track bar position, 0..100
    bool rate44100 = false;
    bool rate22050 = false;
    bool rate11025 = false;
    bool stereobox = false;
    bool sixteenbitsbox = false;
    bool runsetupbox = false;

    // Loads the controls from the options when the dialog shows.
    void showsettings(const Settings& s);
    // Copies the controls back into the options; the window closes afterwards.
    void storechoices(Settings& s) const;
};

} // namespace mirvo
