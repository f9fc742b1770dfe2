#pragma once
#include "setup/setupdialog.h"

namespace mirvo {

// The setup dialog "Mirvo 2 - setup" as an FLTK dialog window, centred on
// the screen, over the control states of SetupChoices. OK or Enter confirms;
// the close box or Escape closes it without OK. Without a display it is
// skipped as if closed without OK.
class FltkSetupDialog : public SetupDialog {
public:
    bool showmodal(Settings& s, int32_t scale) override;
};

} // namespace mirvo
