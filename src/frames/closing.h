#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bitmap.h"
#include "frames/font.h"
#include "vector/scene.h"

namespace mirvo {

// The closing sequence's two pictures: the turning end cover, three filled
// shapes in one grey, and the strip below it with the greetings scrolling left
// through a half-bright band and the credits scrolling right through a bright
// one. Every colour follows the level; a frame depends only on its level and
// time. The main window owns it and draws both bitmaps straight to the window.

// Where the main window puts the two bitmaps.
constexpr Point endcoverplace{192, 112};
constexpr Point scrollerplace{88, 378};

// The strip's two lines, Windows-1250, each beginning with a run of spaces.
struct ClosingTexts {
    std::string greets;
    std::string credits;
};

// The stock lines: the credits (221 characters) and the greetings (1306).
std::string closingcredits();
std::string closinggreets();
// A disk's own closing lines (Windows-1250, one line each) with the runs of
// spaces the stock ones have, so that each enters and leaves its band alike.
std::string diskgreets(std::string_view line);
std::string diskcredits(std::string_view line);

// Where every scrollerstride-th character of a strip line starts, from the
// line's start: a frame draws from the last of them left of the band instead
// of walking the whole line, so its cost does not grow with the line.
struct ScrollerStops {
    static constexpr size_t scrollerstride = 1024;
    std::vector<int64_t> pens; // pens[i]: the pen before character i * scrollerstride
};

struct ClosingSequence {
    Bitmap endcoverbitmap; // 256 x 256, 32 bits a pixel
    Bitmap scrollerbitmap; // 464 x 32, 32 bits a pixel
    std::unique_ptr<SceneGroup> endcover; // the shapes of the mesh, in file order
    ClosingTexts texts;      // the disk's own, or the stock ones
    int32_t greetswidth = 0;  // width of texts.greets in the strip's font, + 30
    int32_t creditswidth = 0; // width of texts.credits, + 30
    ScrollerStops greetsstops, creditsstops;

    // Builds the scene from the mesh text ("endcover.asc"; empty when the
    // archive has none, which leaves the cover black) and both bitmaps, black.
    void start(std::span<const uint8_t> mesh, ClosingTexts lines, TextRenderer& text);
    // One frame of both bitmaps: level 0..255 is the brightness, t the time
    // since the sequence began in units of 25 ms. Does nothing before
    // start or after end.
    void draw(uint8_t level, float t, TextRenderer& text);
    void end();
};

} // namespace mirvo
