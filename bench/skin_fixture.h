#pragma once
// What the benchmarks of the reading controls paint on: the first skin's
// frame from the build folder's gfx.dat, the real text layer, and the main
// screen's font for the text view and the round list.
#include "mainwindow/skintable.h"
#include "frames/font.h"
#include "frames/framebuffers.h"
#include "archives/archive.h"
#include "platform/fontconfigfaces.h"
#include "portable/text_freetype.h"

namespace mirvo {

struct FirstSkin {
    FirstSkin()
    {
        Archive gfx(MIRVO_BUILD_DIR "/gfx.dat");
        if (auto skin = gfx.find(skintable[0].background)) frames.initbuffers(*skin);
        font.size = 8;
        font.bold = true;
        font.color = skintable[0].textcolor;
    }
    FreeTypeTextRenderer text{fontconfigfaces()};
    FrameBuffers frames;
    Font font;
};

} // namespace mirvo
