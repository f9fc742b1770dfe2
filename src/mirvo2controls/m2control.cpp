#include "mirvo2controls/m2control.h"

#include <stdexcept>


void emptyevent(void*, tm2control*) {}

tm2control::tm2control(std::string name, Rect rect) : name(std::move(name)), rect(rect) {}

void tm2control::update(float) {}

bool tm2control::mousedown(int32_t x, int32_t y, uint8_t)
{
    // Only mouseup clears the press.
    const bool hit = ptinrect(setpoint(x, y), rect);
    if (hit) pressed = true;
    return hit;
}

void tm2control::mouseup(int32_t, int32_t, uint8_t)
{
    // Wherever the release lands: a press that started here is a click.
    if (!pressed) return;
    pressed = false;
    onclick(owner, this);
}

void tm2control::mousemove(int32_t x, int32_t y) { hover = ptinrect(setpoint(x, y), rect); }

void tm2control::paint(tframe&) { redraw = false; }

tm2controlcollection::tm2controlcollection(std::string name, Rect rect) : tm2control(std::move(name), rect) {}

// Every loop below indexes afresh and re-reads the count at each step: the
// events raised inside may add or remove children of this very container.

void tm2controlcollection::update(float time)
{
    // Hidden controls keep animating.
    for (int32_t i = 0; i < count(); ++i) children[size_t(i)]->update(time);
}

bool tm2controlcollection::mousedown(int32_t x, int32_t y, uint8_t button)
{
    if (button == mbright) return false; // the right button belongs to the skin change
    bool result = false;
    for (int32_t i = 0; i < count(); ++i) {
        tm2control* child = children[size_t(i)].get();
        if (!child->visible) continue;
        // Overlapping children all get the press, and each one hit raises its event.
        if (child->mousedown(x, y, button)) {
            result = true;
            child->onpress(child->pressowner, child);
        }
    }
    return result;
}

void tm2controlcollection::mouseup(int32_t x, int32_t y, uint8_t button)
{
    for (int32_t i = 0; i < count(); ++i) {
        tm2control* child = children[size_t(i)].get();
        if (child->visible) child->mouseup(x, y, button);
    }
}

void tm2controlcollection::mousemove(int32_t x, int32_t y)
{
    for (int32_t i = 0; i < count(); ++i) {
        tm2control* child = children[size_t(i)].get();
        if (child->visible) child->mousemove(x, y);
    }
}

void tm2controlcollection::paint(tframe& frame)
{
    for (int32_t i = 0; i < count(); ++i) {
        tm2control* child = children[size_t(i)].get();
        if (!child->visible || !(redraw || child->redraw)) continue;
        child->paint(frame);
        frame.adddirtyrect(exclusive(child->rect));
    }
    redraw = false;
}

void tm2controlcollection::remove(int32_t index)
{
    if (index < 0 || index >= count()) return;
    children.erase(children.begin() + index);
}

int32_t tm2controlcollection::indexof(const std::string& name) const
{
    for (int32_t i = 0; i < count(); ++i)
        if (children[size_t(i)]->name == name) return i;
    return -1;
}

int32_t tm2controlcollection::indexof(const tm2control* child) const
{
    for (int32_t i = 0; i < count(); ++i)
        if (children[size_t(i)].get() == child) return i;
    return -1;
}

tm2control* tm2controlcollection::getcontrol(int32_t index) const
{
    if (index < 0 || index >= count()) throw std::out_of_range("getcontrol: no control at index " + std::to_string(index));
    return children[size_t(index)].get();
}

void erasecontrol(tframe& frame, const tm2control& control)
{
    // One row taller than the control, and marked with the same pixels.
    const Rect taller{control.rect.left, control.rect.top, control.rect.right, control.rect.bottom + 1};
    frame.restorebackground(taller);
    frame.adddirtyrect(exclusive(taller));
}
