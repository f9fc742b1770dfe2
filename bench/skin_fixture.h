#pragma once
// What the benchmarks of the reading controls paint on: the first skin's
// frame from the build folder's gfx.dat, the real text layer, and the main
// screen's font for the text view and the round list.
#include "mirvo2/skintable.h"
#include "mirvo2gfx/font.h"
#include "mirvo2gfx/mirvo2gfx.h"
#include "mirvodata/mirvodata.h"
#include "platform/text_freetype.h"

struct FirstSkin {
    FirstSkin()
    {
        tmirvodata gfx(MIRVO_BUILD_DIR "/gfx.dat");
        if (auto skin = gfx.find(skintable[0].background)) frames.initbuffers(*skin);
        font.size = 8;
        font.bold = true;
        font.color = skintable[0].textcolor;
    }
    FreeTypeTextRenderer text;
    tframebuffers frames;
    Font font;
};
