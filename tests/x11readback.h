#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace mirvo {

// The pixels an X11 window shows, read back from the server, row by row, each
// 0xRRGGBB; empty when the window is not an X11 window or cannot be read.
// Apart from the tests that include our own types: X11's headers name a type
// Font too.
std::vector<uint32_t> x11windowpixels(SDL_Window* window, int width, int height);

} // namespace mirvo
