// Leaving the disk: the fade to black, the turning end cover and the strip of
// greetings and credits, and the fade-out that ends the program.
#include <gtest/gtest.h>

#include "disk_fixture.h"
#include "frames/closing.h"

namespace mirvo {

namespace {

struct LeavingFixture : DiskFixture {
    LeavingFixture() { start("set Fade 1\n"); }
    // How many pixels of a row of the strip, between two columns, have colour c.
    int count(int y, int x0, int x1, Color c)
    {
        int n = 0;
        for (int x = x0; x < x1; ++x) n += shown(scrollerplace.x + x, scrollerplace.y + y) == c;
        return n;
    }
    // The pixels of the end cover that are lit.
    std::vector<bool> cover()
    {
        std::vector<bool> lit;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) lit.push_back(shown(endcoverplace.x + x, endcoverplace.y + y) != Color{});
        return lit;
    }
};

} // namespace

TEST_F(LeavingFixture, EscapeFadesToBlackThenTheCoverTurnsAndTheStripScrolls)
{
    const Color before = shown(20, 20);
    run("keydown escape\nkeyup escape\nwait 20\nexpect phase 1\nwait 500\n");
    const Color half = shown(20, 20);
    EXPECT_LT(half.r + half.g + half.b, before.r + before.g + before.b) << "halfway to black";
    run("wait 520\nexpect phase 4\n");
    EXPECT_EQ(shown(20, 20), (Color{})) << "the window has faded to black";

    run("wait 1200\n"); // past the fade-in
    EXPECT_EQ(scenario.form().closing().level(), 255);
    const std::vector<bool> first = cover();
    EXPECT_GT(std::count(first.begin(), first.end(), true), 256 * 256 / 10) << "the shapes are drawn";
    // Full level: the greetings band grey 127 where no text is, the credits
    // band white, black where they overlap.
    EXPECT_GT(count(30, 0, 228, {127, 127, 127}), 20);
    EXPECT_GT(count(1, 240, 464, {255, 255, 255}), 20);
    for (int y = 14; y < 20; ++y) EXPECT_EQ(count(y, 228, 238, {0, 0, 0}), 10) << "row " << y;

    run("wait 1000\n");
    EXPECT_NE(cover(), first) << "the cover turns";
}

TEST_F(LeavingFixture, AReleaseFadesOutAndTheProgramEndsAfterTwoSeconds)
{
    run("keydown escape\nkeyup escape\nwait 2500\nexpect phase 4\nrelease 10 10\nwait 1000\n");
    EXPECT_GT(scenario.form().closing().level(), 0);
    EXPECT_LT(scenario.form().closing().level(), 255);
    run("wait 1100\nexpect ended\n");
}

} // namespace mirvo
