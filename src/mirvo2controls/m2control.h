#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mirvo2gfx/mirvo2gfx.h"
#include "mirvo2share/geometry.h"

class tm2control;

// An event: what the control raising it calls, given the user data set beside
// the event and itself. A handler bound to its object (a lambda that captures
// it) takes the sender only and needs no user data. An event nobody set does
// nothing.
class tm2event {
public:
    tm2event() = default;
    template <class F>
        requires std::invocable<F&, void*, tm2control*>
    tm2event(F handler) : call(std::move(handler))
    {
    }
    template <class F>
        requires(std::invocable<F&, tm2control*> && !std::invocable<F&, void*, tm2control*>)
    tm2event(F handler) : call([handler = std::move(handler)](void*, tm2control* sender) mutable { handler(sender); })
    {
    }

    void operator()(void* owner, tm2control* sender) const
    {
        if (call) call(owner, sender);
    }

private:
    std::function<void(void*, tm2control*)> call;
};
void emptyevent(void* owner, tm2control* sender);

// Mouse buttons as the controls see them.
enum : uint8_t { mbleft = 0, mbright = 1, mbmiddle = 2 };

// The base of every control of the main screen. The rectangle is inclusive.
class tm2control {
public:
    tm2control(std::string name, Rect rect);
    virtual ~tm2control() = default;

    virtual void update(float time);
    virtual bool mousedown(int32_t x, int32_t y, uint8_t button);
    virtual void mouseup(int32_t x, int32_t y, uint8_t button);
    virtual void mousemove(int32_t x, int32_t y);
    // Paints into the frame it is given; the container files the rectangle.
    virtual void paint(tframe& frame);

    std::string name;
    Rect rect;
    bool redraw = true;
    bool hover = false;
    bool pressed = false;
    bool visible = true;
    tm2event onpress = emptyevent;
    void* pressowner = this;
    tm2event onclick = emptyevent;
    void* owner = this;
};

// A container: dispatches to its children in insertion order (which is also
// the painting order) and owns them.
class tm2controlcollection : public tm2control {
public:
    tm2controlcollection(std::string name, Rect rect);

    void update(float time) override;
    bool mousedown(int32_t x, int32_t y, uint8_t button) override;
    void mouseup(int32_t x, int32_t y, uint8_t button) override;
    void mousemove(int32_t x, int32_t y) override;
    void paint(tframe& frame) override;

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
        remove(indexof(static_cast<const tm2control*>(child)));
        child = nullptr;
    }
    int32_t indexof(const std::string& name) const; // -1 when absent
    int32_t indexof(const tm2control* child) const;  // -1 when absent
    tm2control* getcontrol(int32_t index) const;    // index must be valid
    int32_t count() const { return int32_t(children.size()); }

    // The control of that name when it exists and is of class T.
    template <class T> T* find(const std::string& name) const
    {
        const int32_t i = indexof(name);
        return i < 0 ? nullptr : dynamic_cast<T*>(children[size_t(i)].get());
    }

    std::vector<std::unique_ptr<tm2control>> children;
};

// Puts the frame's background back over a control's rectangle (one row
// taller) and marks it.
void erasecontrol(tframe& frame, const tm2control& control);
