/*
 * Tests for the pointer's magnifying lens and its cursor picture, both drawn into a 640 by 480
 * frame. The fixture fills the back buffer with a pattern that encodes each pixel's position,
 * keeps a copy in before, and gives the pointer an 8 by 6 cursor bitmap. Each test sets the
 * pointer's fields through the fixture's reference members. It then draws through helpers that
 * move a fake clock forward and checks the pixels against the pattern and the dirty list. Last, it
 * checks that erasing gives back the before copy byte for byte.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frames/lens.h"
#include "frames/framebuffers.h"

namespace mirvo {

namespace {

// A frame whose every pixel tells where it is, so a misplaced copy shows.
Color patterncolor(int x, int y) { return {uint8_t(x), uint8_t(y), uint8_t((x >> 8) | (y >> 8) << 2 | 0x80)}; }

// Every member after pointer is a reference to a field of frames or pointer. Members are built in
// declaration order, so these references bind to objects that already exist.
struct LensTest : ::testing::Test {
    LensTest()
    {
        for (int y = 0; y < frameheight; ++y)
            for (int x = 0; x < framewidth; ++x) {
                const Color c = patterncolor(x, y);
                uint8_t* p = backbuffer.at(x, y);
                // The buffer holds each pixel blue first, so the Color's fields are written in
                // reverse order.
                p[0] = c.b, p[1] = c.g, p[2] = c.r;
            }
        // The snapshot is taken after the pattern is filled in, so every erase can be compared
        // with it exactly.
        before = backbuffer;
        // lenstick starts equal to now, so the first drawafter sees exactly ms elapsed.
        lenstick = now;
        pointer.magnifier = true;
        // An 8 x 6 pointer: white with a fuchsia (left out) first column.
        cursorimage = Bitmap(8, 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                uint8_t* p = cursorimage.at(x, y);
                // Column 0 gets 255, 0, 255, which is the transparent colour set below, so it is
                // left out when drawn; every other pixel is white.
                p[0] = 255, p[1] = x == 0 ? 0 : 255, p[2] = 255;
            }
        cursorimage.transparent = true;
        cursorimage.transparentcolor = {255, 0, 255};
        cursorsave = Bitmap(8, 6);
    }

    // One main-screen tick's worth of drawing, ms after the previous one.
    void drawafter(uint32_t ms, bool invert = false)
    {
        // The clock moves before the draw, so the lens measures the elapsed time from lenstick up
        // to the new now.
        now += ms;
        pointer.drawlens(frame, invert, now);
    }
    void eraselens() { pointer.eraselens(frame); }
    void drawcursor() { pointer.drawcursor(frame); }
    void erasecursor() { pointer.erasecursor(frame); }
    // Only the first dirtycount entries of the dirty list count.
    std::vector<Area> dirty() const { return {dirtylist.dirtyrects, dirtylist.dirtyrects + dirtylist.dirtycount}; }
    // Tells whether (x, y) lies on the lens's cross. The cross is two rows spanning cx-8..cx+8 and
    // two columns spanning cy-14..cy+14, with the mouse clamped to the frame. For a mouse at
    // 300,200 that is x 292..308 on rows 199..200, and y 186..214 on columns 299..300.
    bool oncross(int x, int y) const
    {
        const int cx = std::clamp(mousex, 0, 639), cy = std::clamp(mousey, 0, 479);
        return (y >= cy - 1 && y <= cy && x >= cx - 8 && x <= cx + 8) ||
               (x >= cx - 1 && x <= cx && y >= cy - 14 && y <= cy + 14);
    }

    FrameBuffers frames;
    DrawnPointer pointer;
    Bitmap& backbuffer = frames.backbuffer;
    DirtyList& dirtylist = frames.dirtylist;
    Frame frame = frames.frame();
    int32_t& mousex = pointer.mousex;
    int32_t& mousey = pointer.mousey;
    int32_t& lenslevel = pointer.lenslevel;
    uint32_t& lenstick = pointer.lenstick;
    bool& lensdrawn = pointer.lensdrawn;
    Bitmap& cursorimage = pointer.cursorimage;
    Bitmap& cursorsave = pointer.cursorsave;
    // The starting time, used only as a base that drawafter adds to.
    uint32_t now = 100000;
    Bitmap before; // the frame before the lens
};

} // namespace

TEST_F(LensTest, TheLevelMovesByElapsedTicksOverFourAndOnlyAfterTenMilliseconds)
{
    // With the magnifier on, the level rises by elapsed/4 and stops at 255; with it off, the level
    // falls and stops at 0. Under 10 ms nothing changes. For example, 0 after 20 ms gives 5, 10 ms
    // gives 2, 253 gives 255 rather than 258, and 4000000000 ms from 255 gives 0.
    struct Case {
        bool magnifier;
        int32_t level;
        uint32_t ms;
        int32_t expected;
        bool advanced; // lenstick moved
    } cases[] = {
        {true, 0, 20, 5, true},     {true, 0, 10, 2, true},      {true, 0, 9, 0, false},
        {true, 100, 9, 100, false}, {true, 253, 20, 255, true},  {true, 0, 300000, 255, true},
        {false, 255, 20, 250, true}, {false, 3, 20, 0, true},    {false, 0, 20, 0, true},
        {false, 255, 4000000000u, 0, true},
    };
    for (const Case& c : cases) {
        pointer.magnifier = c.magnifier;
        lenslevel = c.level;
        // Each case restarts lenstick at the current time so the cases do not affect one another.
        const uint32_t start = lenstick = now;
        drawafter(c.ms);
        EXPECT_EQ(lenslevel, c.expected) << c.level << " after " << c.ms << " ms";
        EXPECT_EQ(lenstick, c.advanced ? now : start) << c.level << " after " << c.ms << " ms";
        // The lens is erased between cases so each draw starts from a clean frame.
        eraselens();
    }
}

// Even at full strength, a draw only 9 ms after the last tick must leave the frame, the dirty list
// and lensdrawn untouched.
TEST_F(LensTest, WithinTenMillisecondsNothingIsDrawn)
{
    lenslevel = 255;
    mousex = 320, mousey = 240;
    drawafter(9);
    EXPECT_FALSE(lensdrawn);
    EXPECT_EQ(dirtylist.dirtycount, 0);
    EXPECT_EQ(backbuffer.pixels, before.pixels);
}

// At full strength pixel (X, Y) of the clipped square shows the frame pixel
// (ax - 25 + (X - ax + 50) div 2, ...) with the anchor ax = max(cx, 50).
TEST_F(LensTest, MagnifiesTwiceAboutTheMouseAndClipsAtTheFrameEdges)
{
    // The square is the inclusive rectangle cx-50..cx+49, clipped to the frame. A mouse at 320,240
    // gives 270..369; one at 20,60 gives x 0..69 and y 10..109.
    struct Case {
        int32_t mx, my;
        Rect square; // inclusive
    } cases[] = {
        {0, 0, {0, 0, 49, 49}},          {639, 479, {589, 429, 639, 479}}, {320, 240, {270, 190, 369, 289}},
        {-30, 700, {0, 429, 49, 479}},   {20, 60, {0, 10, 69, 109}},       {50, 50, {0, 0, 99, 99}},
    };
    for (const Case& c : cases) {
        backbuffer = before;
        dirtylist.dirtycount = 0;
        lenslevel = 255;
        mousex = c.mx, mousey = c.my;
        drawafter(20);
        ASSERT_TRUE(lensdrawn);
        EXPECT_EQ(dirty(), (std::vector<Area>{exclusive(c.square)}))
            << c.mx << ',' << c.my;
        // With ax = 320, frame column 270 shows pattern column 295 and column 369 shows 295 + 49 =
        // 344. So 100 frame pixels show 50 source pixels around the mouse. Near the edge the
        // anchor stays at 50: mouse x 20 gives column 0 showing source column 25.
        const int ax = std::max(std::clamp(c.mx, 0, 639), 50), ay = std::max(std::clamp(c.my, 0, 479), 50);
        for (int y = 0; y < frameheight; ++y) {
            for (int x = 0; x < framewidth; ++x) {
                Color want = before.pixel(x, y);
                // Inside the square, cross pixels are white and the rest come from the magnified
                // pattern; outside it, every pixel must be unchanged.
                if (ptinrect({x, y}, c.square))
                    want = oncross(x, y) ? Color{255, 255, 255}
                                         : patterncolor(ax - 25 + (x - ax + 50) / 2, ay - 25 + (y - ay + 50) / 2);
                ASSERT_EQ(backbuffer.pixel(x, y), want) << "mouse " << c.mx << ',' << c.my << " pixel " << x << ',' << y;
            }
        }
        eraselens();
        EXPECT_FALSE(lensdrawn);
        EXPECT_EQ(backbuffer.pixels, before.pixels) << c.mx << ',' << c.my;
        // Erasing adds the same rectangle again, so the last dirty entry matches the first.
        EXPECT_EQ(dirty().back(), dirty().front());
    }
}

// At level 128 each channel is a + ((b - a) * 128 >> 8). For example, a frame value of 0 under a
// lens value of 200 gives 100.
TEST_F(LensTest, BelowFullStrengthTheLensFadesOverTheFrame)
{
    pointer.magnifier = false;
    // 133 - 20/4 = 128.
    lenslevel = 133; // 128 after 20 ms
    mousex = 200, mousey = 200;
    drawafter(20);
    ASSERT_EQ(lenslevel, 128);
    for (int y = 150; y < 250; ++y) {
        for (int x = 150; x < 250; ++x) {
            if (oncross(x, y)) continue;
            // With the mouse at 200,200 the square is 150..249, and column x shows pattern column
            // 175 + (x - 150)/2.
            const Color d = before.pixel(x, y), s = patterncolor(175 + (x - 150) / 2, 175 + (y - 150) / 2);
            auto mix = [](int a, int b) { return uint8_t(a + (((b - a) * 128) >> 8)); };
            ASSERT_EQ(backbuffer.pixel(x, y), (Color{mix(d.r, s.r), mix(d.g, s.g), mix(d.b, s.b)})) << x << ',' << y;
        }
    }
}

// The cross is drawn in grey equal to the level, or 255 - level when invert is set. So 100 gives
// 100 normally and 155 inverted.
TEST_F(LensTest, TheCrossFadesInGreyAndTurnsOverOnTheSecondSkin)
{
    struct Case {
        int32_t level; // after the draw
        bool invert;
        uint8_t grey;
    } cases[] = {{255, false, 255}, {255, true, 0}, {100, false, 100}, {100, true, 155}};
    mousex = 300, mousey = 200;
    for (const Case& c : cases) {
        // The fixture's magnifier is on, so 20 ms adds 5 and brings the level to the case's value.
        lenslevel = c.level - 5;
        drawafter(20, c.invert);
        ASSERT_EQ(lenslevel, c.level);
        const Color g{c.grey, c.grey, c.grey};
        // These are the ends and the centre of each cross arm, which must be grey; the next list
        // holds points just past the ends, which must not be.
        for (Point p : {Point{300, 200}, Point{292, 199}, Point{308, 200}, Point{299, 186}, Point{300, 214}})
            EXPECT_EQ(backbuffer.pixel(p.x, p.y), g) << p.x << ',' << p.y << " level " << c.level;
        for (Point p : {Point{291, 200}, Point{309, 200}, Point{300, 185}, Point{300, 215}, Point{301, 201}})
            EXPECT_NE(backbuffer.pixel(p.x, p.y), g) << p.x << ',' << p.y << " level " << c.level;
        eraselens();
    }
}

// The picture is drawn only when the magnifier is off and the level is 0. At level 1 the lens is
// still fading out, so nothing is drawn and nothing is marked dirty.
TEST_F(LensTest, TheCursorPictureIsDrawnOnlyWhileNoLensIsOnOrFading)
{
    struct Case {
        bool magnifier;
        int32_t level;
        bool drawn;
    } cases[] = {{false, 0, true}, {true, 0, false}, {false, 1, false}};
    mousex = 100, mousey = 100;
    for (const Case& c : cases) {
        pointer.magnifier = c.magnifier;
        lenslevel = c.level;
        dirtylist.dirtycount = 0;
        drawcursor();
        // 103,102 is column 3, row 2 of a picture placed at 100,100, a white pixel.
        EXPECT_EQ(backbuffer.pixel(103, 102) == (Color{255, 255, 255}), c.drawn) << c.magnifier << ' ' << c.level;
        EXPECT_EQ(dirtylist.dirtycount, c.drawn ? 1 : 0);
        erasecursor();
        EXPECT_EQ(backbuffer.pixels, before.pixels);
    }
}

TEST_F(LensTest, TheCursorLeavesOutFuchsiaIsClippedAndErasesExactly)
{
    pointer.magnifier = false;
    for (Point m : {Point{100, 100}, Point{636, 477}, Point{-3, -2}, Point{700, 10}}) {
        mousex = m.x, mousey = m.y;
        dirtylist.dirtycount = 0;
        drawcursor();
        // The loop also covers a one-pixel ring around the picture, which must stay as it was.
        for (int y = m.y - 1; y <= m.y + 6; ++y) {
            for (int x = m.x - 1; x <= m.x + 8; ++x) {
                if (x < 0 || y < 0 || x >= framewidth || y >= frameheight) continue;
                // Column 0 of the picture is fuchsia, so only columns m.x+1..m.x+7 turn white.
                const bool picture = x >= m.x + 1 && x < m.x + 8 && y >= m.y && y < m.y + 6;
                ASSERT_EQ(backbuffer.pixel(x, y), (picture ? Color{255, 255, 255} : before.pixel(x, y)))
                    << "mouse " << m.x << ',' << m.y << " pixel " << x << ',' << y;
            }
        }
        erasecursor();
        EXPECT_EQ(backbuffer.pixels, before.pixels) << m.x << ',' << m.y;
        // The expected rectangle is not clipped, even at 700,10 where nothing is visible. The draw
        // and the erase each add it once.
        const Area r{m.x, m.y, m.x + 8, m.y + 6};
        EXPECT_EQ(dirty(), (std::vector<Area>{r, r}));
    }
}

} // namespace mirvo
