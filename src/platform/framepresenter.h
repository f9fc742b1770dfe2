#pragma once
#include <cstdint>

namespace mirvo {

// A way for the frame's pixels to reach the window that is cheaper than SDL's
// window surface, where the window system offers one. The window hands the
// copied rectangles over between a lock and an unlock.
class FramePresenter {
public:
    virtual ~FramePresenter() = default;
    // Sends w x h pixels to the window at (x, y): rows of blue, green, red
    // (and a spare byte when bytesperpixel is 4), pitch bytes apart, from
    // `first` on. The caller clips.
    virtual void put(const uint8_t* first, int pitch, int bytesperpixel, int w, int h, int x, int y) = 0;
    // Hands what was put to the window system.
    virtual void flush() = 0;
    // Returns once the window system has drawn everything flushed.
    virtual void waitdrawn() = 0;
};

} // namespace mirvo
