#pragma once
#include "portable/loop.h"

namespace mirvo {

class Clock;
class MainWindow;

// The loop of the main window: its frame handler ticks, and it ends when a
// close request was granted or a quit signal came.
class FormLoop : public LoopHost {
public:
    FormLoop(MainWindow& form, Clock& clock) : form(form), clock(clock) {}
    uint32_t now() override;
    void tick() override;
    bool finished() override;

protected:
    MainWindow& form;
    Clock& clock;
};

} // namespace mirvo
