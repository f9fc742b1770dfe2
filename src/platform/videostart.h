#pragma once
#include <string>

namespace mirvo {

// Starts SDL's video and events on a real display. False, with `problem`
// telling which display was tried and what the video layer reported, when
// there is none; SDL is then shut down again. SDL's drivers that draw
// nowhere count only when SDL_VIDEODRIVER asks for them by name.
bool startvideo(std::string& problem);

} // namespace mirvo
