#pragma once
#include <cstdint>

#include "controls/control.h"

namespace mirvo {

// A horizontal value slider: a framed bar whose colour runs from blue over
// green and yellow to red as the value grows. A press sets the value from the
// pointer's column; dragging moves it while the pointer stays strictly
// between the two edge columns.
class Slider : public Control {
public:
    // Needs maximum > minimum and a rectangle wider than one column.
    Slider(std::string name, Rect rect, int32_t minimum, int32_t maximum, int32_t position);

    bool mousedown(int32_t x, int32_t y, MouseButton button) override;
    void mousemove(int32_t x, int32_t y) override;
    void paint(Frame& frame) override;

    // The value at a pointer column: left gives minvalue, right maxvalue.
    int32_t valueat(int32_t x) const;

    Color framecolor{154, 163, 229};
    int32_t minvalue;
    int32_t maxvalue;
    int32_t position;
    ControlEvent onchange = emptyevent; // after a mouse action changed position
    void* changeowner = this;

private:
    void setposition(int32_t value);
};

// The music panel's slider. The main window hears every change of its value
// through onchange and makes it the stored volume and the music's at once.
class VolumeSlider : public Slider {
public:
    using Slider::Slider;
};

} // namespace mirvo
