/*
 * Tests FrameBuffers through a fixture that reaches straight into its back buffer, skin buffer and
 * dirty list, with a headless window in place of the screen. Rectangles listed with adddirtyrect
 * reach the window only through flushdirtyrects, and the window records each copy, so tests
 * compare those records. The start test builds a reference with initbuffers plus the cover and
 * checks the late-skin path against it before and after drawskin.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless.h"
#include "frames/framebuffers.h"
#include "picture_fixtures.h"

namespace mirvo {

namespace {

struct FrameFixture : ::testing::Test {
    void SetUp() override
    {
        // The pattern i * 7 + 1 makes neighbouring bytes differ (byte 0 is 1, byte 1 is 8), so a
        // pixel taken from the skin stands out from the zeroed back buffer.
        for (size_t i = 0; i < skinbuffer.pixels.size(); ++i) skinbuffer.pixels[i] = uint8_t(i * 7 + 1);
        window.clientheight = 480;
    }
    void restorebackground(Rect r) { frame.restorebackground(r); }
    void adddirtyrect(Area r) { frame.adddirtyrect(r); }
    void flushdirtyrects(WindowSurface& canvas) { frames.flushdirtyrects(canvas); }
    HeadlessWindow window;
    FrameBuffers frames;
    // These references are declared after frames, so they bind to it only once it is built; tests
    // read and check the list's state through them.
    Bitmap& backbuffer = frames.backbuffer;
    Bitmap& skinbuffer = frames.skinbuffer;
    Frame frame = frames.frame();
    int32_t& dirtycount = frames.dirtylist.dirtycount;
    bool& dirtyoverflow = frames.dirtylist.dirtyoverflow;
};

} // namespace

TEST_F(FrameFixture, RestoreBackgroundIncludesBothEdgesInAnyOrder)
{
    // One area given with its corners in three orders; each must restore columns 10 to 15 and rows
    // 20 to 30, both ends included.
    for (Rect r : {Rect{10, 20, 15, 30}, Rect{15, 30, 10, 20}, Rect{15, 20, 10, 30}}) {
        std::fill(backbuffer.pixels.begin(), backbuffer.pixels.end(), 0);
        restorebackground(r);
        // The scan reaches one pixel past every edge so that a rectangle off by one on any side
        // fails.
        for (int y = 19; y <= 31; ++y)
            for (int x = 9; x <= 16; ++x) {
                const bool inside = x >= 10 && x <= 15 && y >= 20 && y <= 30;
                EXPECT_EQ(backbuffer.pixel(x, y) == skinbuffer.pixel(x, y), inside) << x << "," << y;
            }
    }
}

TEST_F(FrameFixture, FlushCopiesEveryRectangleLastFirstAndEmptiesTheList)
{
    adddirtyrect({0, 0, 10, 10});
    adddirtyrect({100, 50, 120, 60});
    flushdirtyrects(window);
    ASSERT_EQ(window.copies.size(), 2u);
    // Copies come out in the reverse of the order listed.
    EXPECT_EQ(window.copies[0], (Area{100, 50, 120, 60}));
    EXPECT_EQ(window.copies[1], (Area{0, 0, 10, 10}));
    EXPECT_EQ(dirtycount, 0);

    flushdirtyrects(window);
    EXPECT_EQ(window.copies.size(), 2u) << "an empty list copies nothing";
}

// The lens's place is listed twice a tick: taken away, then drawn again.
TEST_F(FrameFixture, ARectangleListedAgainIsCopiedOnce)
{
    adddirtyrect({5, 5, 37, 37});
    adddirtyrect({100, 50, 120, 60});
    adddirtyrect({5, 5, 37, 37});
    adddirtyrect({5, 5, 37, 38});
    flushdirtyrects(window);
    // A repeat is not copied twice, and it counts as listed last: the list stands as the 100-wide
    // rectangle, the 37 one, then the 38 one, flushed from the end; a rectangle one row taller is
    // a different one.
    const std::vector<Area> once{{5, 5, 37, 38}, {5, 5, 37, 37}, {100, 50, 120, 60}};
    EXPECT_EQ(window.copies, once);
    EXPECT_EQ(dirtycount, 0);
}

TEST_F(FrameFixture, OverflowingTheListCopiesTheWholeFrame)
{
    // The list holds 256 rectangles; the 257th sets the overflow flag instead.
    for (int i = 0; i < 257; ++i) adddirtyrect({i, 0, i + 1, 1});
    EXPECT_EQ(dirtycount, 256);
    EXPECT_TRUE(dirtyoverflow);
    // A marker in the frame's last pixel must reach the window, showing the whole frame was
    // copied.
    backbuffer.at(639, 479)[0] = 55;
    flushdirtyrects(window);
    ASSERT_FALSE(window.copies.empty());
    EXPECT_EQ(window.copies[0], (Area{0, 0, 640, 480}));
    EXPECT_EQ(window.screen.at(639, 479)[0], 55);
    EXPECT_EQ(dirtycount, 0);
    EXPECT_FALSE(dirtyoverflow);
}

// The start's frame is the cover drawn over the skin. The skin is decoded
// then only when some of it shows, and its bitmap is not even made
// otherwise; drawskin puts it in afterwards, so that both bitmaps end as
// initbuffers and the cover drawn over it leave them.
TEST(FrameBuffersStart, TheSkinIsDecodedBeforeTheCoverOnlyWhereItShows)
{
    const auto colours = [](uint8_t seed) {
        return [seed](int x, int y) { return Color{uint8_t(x + seed), uint8_t(y * 3), uint8_t(x ^ y ^ seed)}; };
    };
    const std::vector<uint8_t> skin = encodejpeg(framewidth, frameheight, colours(7));
    std::vector<uint8_t> damaged = encodejpeg(framewidth, frameheight, colours(99));
    // Half a JPEG's bytes makes a cover that cannot be drawn, so the skin must show as with no
    // cover.
    damaged.resize(damaged.size() / 2);
    struct Case {
        std::string name;
        std::vector<uint8_t> cover;
        bool skinshows;
    };
    const Case cases[] = {
        {"a cover of the frame's size", encodejpeg(framewidth, frameheight, colours(99)), false},
        {"a larger cover", encodejpeg(framewidth + 60, frameheight + 20, colours(99)), false},
        {"a narrower cover", encodejpeg(framewidth - 40, frameheight, colours(99)), true},
        {"a lower cover", encodejpeg(framewidth, frameheight - 15, colours(99)), true},
        {"no cover", {}, true},
        {"a damaged cover", damaged, true},
    };
    for (const Case& c : cases) {
        FrameBuffers expected;
        expected.initbuffers(skin);
        if (!c.cover.empty()) drawjpeg(c.cover, expected.backbuffer);
        // Built without the skin bitmap, which initcover makes only when the cover leaves some of
        // it visible.
        FrameBuffers frames{FrameBuffers::SkinLater{}};
        frames.initcover(c.cover, skin);
        EXPECT_EQ(frames.backbuffer.pixels, expected.backbuffer.pixels) << c.name;
        if (c.skinshows) EXPECT_EQ(frames.skinbuffer.pixels, expected.skinbuffer.pixels) << c.name;
        else EXPECT_TRUE(frames.skinbuffer.empty()) << c.name;
        // Whichever path was taken, drawskin must leave the skin as initbuffers would.
        frames.drawskin(skin);
        EXPECT_EQ(frames.skinbuffer.pixels, expected.skinbuffer.pixels) << c.name;
    }
}

} // namespace mirvo
