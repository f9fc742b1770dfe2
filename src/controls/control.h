#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frames/framebuffers.h"
#include "base/geometry.h"

namespace mirvo {

class Control;

// An event: what the control raising it calls, given the user data set beside
// the event and itself. A handler bound to its object (a lambda that captures
// it) takes the sender only and needs no user data. An event nobody set does
// nothing.
class ControlEvent {
public:
    ControlEvent() = default;
    template <class F>
        requires std::invocable<F&, void*, Control*>
    ControlEvent(F handler) : call(std::move(handler))
    {
    }
    template <class F>
        requires(std::invocable<F&, Control*> && !std::invocable<F&, void*, Control*>)
    ControlEvent(F handler) : call([handler = std::move(handler)](void*, Control* sender) mutable { handler(sender); })
    {
    }

    void operator()(void* owner, Control* sender) const
    {
        if (call) call(owner, sender);
    }

private:
    std::function<void(void*, Control*)> call;
};
void emptyevent(void* owner, Control* sender);

// Mouse buttons as the controls see them.
enum MouseButton : uint8_t { mbleft = 0, mbright = 1, mbmiddle = 2 };

// The base of every control of the main screen. The rectangle is inclusive.
class Control {
public:
    Control(std::string name, Rect rect);
    virtual ~Control() = default;

    virtual void update(float time);
    virtual bool mousedown(int32_t x, int32_t y, MouseButton button);
    virtual void mouseup(int32_t x, int32_t y, MouseButton button);
    virtual void mousemove(int32_t x, int32_t y);
    // Paints into the frame it is given; the container files the rectangle.
    virtual void paint(Frame& frame);

    std::string name;
    Rect rect;
    bool redraw = true;
    bool hover = false;
    bool pressed = false;
    bool visible = true;
    ControlEvent onpress = emptyevent;
    void* pressowner = this;
    ControlEvent onclick = emptyevent;
    void* owner = this;
};

// A container: dispatches to its children in insertion order (which is also
// the painting order) and owns them.
class ControlContainer : public Control {
public:
    ControlContainer(std::string name, Rect rect);

    void update(float time) override;
    bool mousedown(int32_t x, int32_t y, MouseButton button) override;
    void mouseup(int32_t x, int32_t y, MouseButton button) override;
    void mousemove(int32_t x, int32_t y) override;
    void paint(Frame& frame) override;

    // Appends and takes ownership; returns the control for further set-up.
    template <class T> T* add(std::unique_ptr<T> control)
    {
        T* raw = control.get();
        children.push_back(std::move(control));
        return raw;
    }
    void remove(int32_t index); // any index outside the list does nothing
    // Removes that child, if it is one, and clears the pointer to it.
    template <class T> void remove(T*& child)
    {
        remove(indexof(static_cast<const Control*>(child)));
        child = nullptr;
    }
    int32_t indexof(const std::string& name) const; // -1 when absent
    int32_t indexof(const Control* child) const;  // -1 when absent
    Control* getcontrol(int32_t index) const;    // index must be valid
    int32_t count() const { return int32_t(children.size()); }

    // The control of that name when it exists and is of class T.
    template <class T> T* find(const std::string& name) const
    {
        const int32_t i = indexof(name);
        return i < 0 ? nullptr : dynamic_cast<T*>(children[size_t(i)].get());
    }

    std::vector<std::unique_ptr<Control>> children;
};

// Puts the frame's background back over a control's rectangle (one row
// taller) and marks it.
void erasecontrol(Frame& frame, const Control& control);

} // namespace mirvo
