/*
 * Tests the blend between two captured frames. Each test starts a kind on frames filled with
 * single byte values, then draws at a time t into a separate back buffer and reads the result
 * there. The ends copy the frames exactly, and the cross-fade floors its blend. The dissolve moves
 * tiles of the old frame by factors from a seeded generator, which tests reset through the exposed
 * seed.
 */
#include <gtest/gtest.h>

#include "frames/framebuffers.h"
#include "frames/transitions.h"

namespace mirvo {

namespace {

// Frames whose every byte is the same value, so blends can be read anywhere.
struct TransitionFixture : ::testing::Test {
    void start(TransitionKind kind, uint8_t from, uint8_t to)
    {
        // The frames are filled after starttransition, so the values drawn are exactly the ones
        // each test chose.
        transition.starttransition(kind);
        std::fill(fadefrom.pixels.begin(), fadefrom.pixels.end(), from);
        std::fill(fadeto.pixels.begin(), fadeto.pixels.end(), to);
    }
    void drawtransition(float t) { transition.drawtransition(t, backbuffer); }
    Bitmap backbuffer = newframebitmap();
    Transition transition;
    // These references alias the transition's own members, so a test can set the seed and read the
    // frames or grid in place.
    Bitmap& fadefrom = transition.fadefrom;
    Bitmap& fadeto = transition.fadeto;
    uint32_t& dissolveseed = transition.dissolveseed;
    // With the 40-pixel tile the drift test marks, 16 columns by 12 rows span the 640 by 480 it
    // reads at.
    float (&dissolvegrid)[12][16] = transition.dissolvegrid;
};

} // namespace

TEST_F(TransitionFixture, EndsShowExactlyTheTwoFrames)
{
    for (TransitionKind kind : {TransitionKind::fade, TransitionKind::dissolve}) {
        start(kind, 10, 20);
        // One odd byte in each frame shows the ends are whole copies, not a blend that merely
        // matches uniform frames.
        fadefrom.pixels[5] = 99;
        fadeto.pixels[7] = 77;
        // Times at or below 0 give the old frame, including -0.5 from outside the range.
        for (float t : {-0.5f, 0.0f}) {
            drawtransition(t);
            EXPECT_EQ(backbuffer.pixels, fadefrom.pixels) << "kind " << int(kind) << " t " << t;
        }
        for (float t : {1.0f, 2.0f}) {
            drawtransition(t);
            EXPECT_EQ(backbuffer.pixels, fadeto.pixels) << "kind " << int(kind) << " t " << t;
        }
    }
}

TEST_F(TransitionFixture, CrossFadeRoundsTowardMinusInfinity)
{
    struct Case {
        uint8_t from, to;
        float t;
        uint8_t expected;
    } cases[] = {
        {200, 100, 1 / 255.0f, 199},  // level 1: -100/256 floors to -1
        {200, 100, 1 - 1 / 512.0f, 100}, // level 255
        {100, 200, 1 - 1 / 512.0f, 199},
        {0, 255, 0.5f, 127},             // 127.5 rounds to the even 128
        {255, 0, 0.5f, 127},
    };
    // The 100 to 200 case at level 255 shows even the top level stops short: 100 + 100 x 255/256 =
    // 199.6 floors to 199, so only t of 1 reaches the new frame.
    for (const Case& c : cases) {
        start(TransitionKind::fade, c.from, c.to);
        drawtransition(c.t);
        // Every byte of a frame is alike, so the first and last bytes stand for the whole buffer.
        EXPECT_EQ(backbuffer.pixels[0], c.expected) << int(c.from) << "->" << int(c.to) << " at " << c.t;
        EXPECT_EQ(backbuffer.pixels[backbuffer.pixels.size() - 1], c.expected);
    }
}

TEST_F(TransitionFixture, DissolveGridComesFromTheFixedGenerator)
{
    // Seed 0 gives a fixed grid whose first factor is exactly 1.
    dissolveseed = 0;
    start(TransitionKind::dissolve, 0, 0);
    EXPECT_EQ(dissolvegrid[0][0], 1.0f);
    float first[12][16];
    std::copy(&dissolvegrid[0][0], &dissolvegrid[0][0] + 192, &first[0][0]);
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 16; ++c) {
            EXPECT_GT(first[r][c], 0.5f);
            EXPECT_LE(first[r][c], 1.0f);
        }

    // Each dissolve start draws from the generator and leaves the seed advanced, so a second start
    // gets a new grid.
    start(TransitionKind::dissolve, 0, 0);
    EXPECT_FALSE(std::equal(&first[0][0], &first[0][0] + 192, &dissolvegrid[0][0])) << "the second grid differs";

    dissolveseed = 0;
    start(TransitionKind::dissolve, 0, 0);
    EXPECT_TRUE(std::equal(&first[0][0], &first[0][0] + 192, &dissolvegrid[0][0])) << "every run starts alike";

    const uint32_t seed = dissolveseed;
    start(TransitionKind::fade, 0, 0);
    EXPECT_EQ(dissolveseed, seed) << "a cross-fade draws nothing from the generator";
}

TEST_F(TransitionFixture, DissolveTilesDriftRightAndFall)
{
    dissolveseed = 0;
    start(TransitionKind::dissolve, 200, 50);
    // Only channel 0 of the old frame's first 40 by 40 tile is marked, with x + 1, so each drawn
    // column shows where it came from.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) fadefrom.at(x, y)[0] = uint8_t(x + 1); // tile (0, 0) marked by column
    drawtransition(0.1f);
    // Tile (0, 0) has factor 1: x = round(20) = 20, y = round(3^2) = 9.
    EXPECT_EQ(backbuffer.at(20, 9)[0], 1);
    // The tile's far corner (39, 39), value 40, lands at (39 + 20, 39 + 9).
    EXPECT_EQ(backbuffer.at(59, 48)[0], 40);
    EXPECT_EQ(backbuffer.at(19, 9)[0], 50) << "uncovered: the new frame";
    EXPECT_EQ(backbuffer.at(20, 8)[0], 50);
    // The last tile column moves past the right edge and is cut there.
    EXPECT_EQ(backbuffer.at(639, 479)[1], 200);
}

TEST_F(TransitionFixture, UnknownKindDrawsNothing)
{
    // Kind 2 is neither fade nor dissolve; the buffer is filled with 33 first so an untouched byte
    // shows nothing was drawn.
    start(TransitionKind(2), 10, 20);
    std::fill(backbuffer.pixels.begin(), backbuffer.pixels.end(), 33);
    drawtransition(0.5f);
    EXPECT_EQ(backbuffer.pixels[1000], 33);
}

} // namespace mirvo
