#include "controls/control.h"

#include <stdexcept>

namespace mirvo {

void emptyevent(void*, Control*) {}

Control::Control(std::string name, Rect rect) : name(std::move(name)), rect(rect) {}

void Control::update(float) {}

bool Control::mousedown(int32_t x, int32_t y, MouseButton)
{
    // Only mouseup clears the press.
    const bool hit = ptinrect(setpoint(x, y), rect);
    if (hit) pressed = true;
    return hit;
}

void Control::mouseup(int32_t, int32_t, MouseButton)
{
    // Wherever the release lands: a press that started here is a click.
    if (!pressed) return;
    pressed = false;
    onclick(owner, this);
}

void Control::mousemove(int32_t x, int32_t y) { hover = ptinrect(setpoint(x, y), rect); }

void Control::paint(Frame&) { redraw = false; }

ControlContainer::ControlContainer(std::string name, Rect rect) : Control(std::move(name), rect) {}

// Every loop below indexes afresh and re-reads the count at each step: the
// events raised inside may add or remove children of this very container.

void ControlContainer::update(float time)
{
    // Hidden controls keep animating.
    for (int32_t i = 0; i < count(); ++i) children[size_t(i)]->update(time);
}

bool ControlContainer::mousedown(int32_t x, int32_t y, MouseButton button)
{
    if (button == mbright) return false; // the right button belongs to the skin change
    bool result = false;
    for (int32_t i = 0; i < count(); ++i) {
        Control* child = children[size_t(i)].get();
        if (!child->visible) continue;
        // Overlapping children all get the press, and each one hit raises its event.
        if (child->mousedown(x, y, button)) {
            result = true;
            child->onpress(child->pressowner, child);
        }
    }
    return result;
}

void ControlContainer::mouseup(int32_t x, int32_t y, MouseButton button)
{
    for (int32_t i = 0; i < count(); ++i) {
        Control* child = children[size_t(i)].get();
        if (child->visible) child->mouseup(x, y, button);
    }
}

void ControlContainer::mousemove(int32_t x, int32_t y)
{
    for (int32_t i = 0; i < count(); ++i) {
        Control* child = children[size_t(i)].get();
        if (child->visible) child->mousemove(x, y);
    }
}

void ControlContainer::paint(Frame& frame)
{
    for (int32_t i = 0; i < count(); ++i) {
        Control* child = children[size_t(i)].get();
        if (!child->visible || !(redraw || child->redraw)) continue;
        child->paint(frame);
        frame.adddirtyrect(exclusive(child->rect));
    }
    redraw = false;
}

void ControlContainer::remove(int32_t index)
{
    if (index < 0 || index >= count()) return;
    children.erase(children.begin() + index);
}

int32_t ControlContainer::indexof(const std::string& name) const
{
    for (int32_t i = 0; i < count(); ++i)
        if (children[size_t(i)]->name == name) return i;
    return -1;
}

int32_t ControlContainer::indexof(const Control* child) const
{
    for (int32_t i = 0; i < count(); ++i)
        if (children[size_t(i)].get() == child) return i;
    return -1;
}

Control* ControlContainer::getcontrol(int32_t index) const
{
    if (index < 0 || index >= count()) throw std::out_of_range("getcontrol: no control at index " + std::to_string(index));
    return children[size_t(index)].get();
}

void erasecontrol(Frame& frame, const Control& control)
{
    // One row taller than the control, and marked with the same pixels.
    const Rect taller{control.rect.left, control.rect.top, control.rect.right, control.rect.bottom + 1};
    frame.restorebackground(taller);
    frame.adddirtyrect(exclusive(taller));
}

} // namespace mirvo
