/*
 * Holds the one installed text layer; textrenderer asserts that one was set before it is used.
 */
#include "mirvo2gfx/font.h"

#include <cassert>

namespace {
TextRenderer* current = nullptr;
}

TextRenderer& textrenderer()
{
    assert(current && "no text layer installed");
    return *current;
}

void settextrenderer(TextRenderer* renderer) { current = renderer; }
