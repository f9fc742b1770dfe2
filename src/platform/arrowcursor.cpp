/*
 * Builds the program's colour arrow cursor from a picture compiled in as characters. texel maps
 * each character to an ARGB8888 pixel. createarrowcursor paints the 32 by 32 picture into an SDL
 * surface, makes a colour cursor with hot spot (4, 1) from it, and frees the surface.
 */
#include "platform/arrowcursor.h"

#include <cstdint>

namespace mirvo {

namespace {

// 32 x 32, hot spot (4, 1). '#' outline, 'o' light body, '+' shade, ' ' clear.
const char* const arrow[32] = {
    "    #                           ",
    "    ##                          ",
    "    #o#                         ",
    "    #oo#                        ",
    "    #ooo#                       ",
    "    #oooo#                      ",
    "    #ooooo#                     ",
    "    #oooooo#                    ",
    "    #ooooooo#                   ",
    "    #oooooooo#                  ",
    "    #ooooooooo#                 ",
    "    #oooooo+++##                ",
    "    #ooo#oo+####                ",
    "    #oo# #oo+#                  ",
    "    #o#  #oo+#                  ",
    "    ##    #oo+#                 ",
    "    #     #oo+#                 ",
    "           #oo#                 ",
    "           ###                  ",
    "", "", "", "", "", "", "", "", "", "", "", "", "",
};

uint32_t texel(char c)
{
    switch (c) {
    case '#': return 0xFF222540; // dark violet outline
    case 'o': return 0xFFE5EAFF; // pale body
    case '+': return 0xFF9AA3E5; // the disk's violet
    // Any other character, the space included, gives 0, which in ARGB8888 has alpha 0, so that
    // pixel is see-through.
    default: return 0;
    }
}

} // namespace

SDL_Cursor* createarrowcursor()
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    // Without a surface there is no cursor, so the caller gets the null the header promises.
    if (!s) return nullptr;
    for (int y = 0; y < 32; ++y) {
        // Rows are found through the surface's pitch rather than 32 pixels each, since SDL may pad
        // a row.
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        bool ended = false;
        for (int x = 0; x < 32; ++x) {
            // Once a row's terminator is met, no character past it is read. For example, "    ##"
            // ends at x = 6, so pixels 6 to 31 are clear, and each empty row is clear from x = 0.
            ended = ended || arrow[y][x] == '\0';
            row[x] = ended ? 0 : texel(arrow[y][x]);
        }
    }
    SDL_Cursor* cursor = SDL_CreateColorCursor(s, 4, 1);
    SDL_FreeSurface(s);
    return cursor;
}

} // namespace mirvo
