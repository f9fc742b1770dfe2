#pragma once
#include "mirvo2setup/setupdialog.h"

// The setup dialog "Mirvo 2 - setup" as an FLTK window, centred on the
// screen, over the control states of Tsetupform. Without a display it is
// skipped as if closed without OK.
class FltkSetupDialog : public SetupDialog {
public:
    bool showmodal(tsettings& s) override;
};
