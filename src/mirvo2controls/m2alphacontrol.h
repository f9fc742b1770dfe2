#pragma once
#include "mirvo2controls/m2control.h"

// A control that glows: its blend level rises quickly while the pointer is over
// it or it is held, and sinks slowly to a dim floor otherwise. Draws nothing
// itself; buttons and the round list blend with the level.
class tm2alphacontrol : public tm2control {
public:
    static constexpr int32_t alphafloor = 96;
    static constexpr int32_t alphafull = 255;

    tm2alphacontrol(std::string name, Rect rect);

    void update(float time) override;

    float lasttime = -1.0f; // clock of the previous update; negative before the first
    int32_t alpha = 128;
};
