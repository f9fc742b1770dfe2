#pragma once
#include "mirvo2setup/setupdialog.h"

// The setup dialog "Mirvo 2 - setup" as an FLTK dialog window, centred on
// the screen, over the control states of Tsetupform. OK or Enter confirms;
// the close box or Escape closes it without OK. Without a display it is
// skipped as if closed without OK.
class FltkSetupDialog : public SetupDialog {
public:
    bool showmodal(tsettings& s) override;
};
