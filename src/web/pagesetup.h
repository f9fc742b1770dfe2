#pragma once
#include <optional>

#include "setup/setupdialog.h"

namespace mirvo {

// The setup dialog of a page. A page cannot wait inside a call for the user,
// so the page shows its form before the disk starts, as the desktop shows
// its dialog before the main window, and hands the answer over; the disk
// takes it where the desktop would show the dialog.
class PageSetupDialog : public SetupDialog {
public:
    bool showmodal(Settings& s, int32_t) override
    {
        if (!answer) return false;
        answer->storechoices(s);
        return true;
    }

    std::optional<SetupChoices> answer; // nothing: closed without OK
};

} // namespace mirvo
