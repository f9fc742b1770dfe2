// barewindow: the least an SDL program does to show a picture, as a floor
// for the disk's start-up. It opens an unaccelerated 640 x 480 window (the
// disk's setting of SDL's framebuffer hint), fills its surface with one grey
// and presents it once, then ends. scripts/startuptime.sh starts it beside
// the disk and stamps its frame the same way.
#include <SDL.h>

#include <cstdio>

namespace {
constexpr int width = 640, height = 480;
constexpr Uint8 grey = 0x80;
} // namespace

int main(int, char**)
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "barewindow: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) {
        std::fprintf(stderr, "barewindow: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, grey, grey, grey));
    SDL_UpdateWindowSurface(window);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
