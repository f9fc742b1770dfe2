#pragma once
#include "controls/control.h"

namespace mirvo {

// A control that glows: its blend level rises quickly while the pointer is over
// it or it is held, and sinks slowly to a dim floor otherwise. Draws nothing
// itself; buttons and the round list blend with the level.
class AlphaControl : public Control {
public:
    static constexpr int32_t alphafloor = 96;
    static constexpr int32_t alphafull = 255;

    AlphaControl(std::string name, Rect rect);

    void update(float time) override;

    float lasttime = -1.0f; // clock of the previous update; negative before the first
    int32_t alpha = 128;
};

} // namespace mirvo
