#pragma once
#include <string>

namespace mirvo {

// Starts SDL's video and events on a real display. False, with `problem`
// telling which display was tried and what the video layer reported, when
// there is none; SDL is then shut down again. Only the drivers of the
// displays DISPLAY and WAYLAND_DISPLAY name are tried, unless SDL_VIDEODRIVER
// names one (SDL's drivers that draw nowhere are started only so).
bool startvideo(std::string& problem);

} // namespace mirvo
