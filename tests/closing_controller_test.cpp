// The closing sequence as the main window runs it: its stages and brightness
// on the clock, the master volume through the fades, and its two pictures on
// the window.
#include <gtest/gtest.h>

#include "archives/archives.h"
#include "base/clock.h"
#include "base/settings.h"
#include "headless.h"
#include "mainwindow/closingcontroller.h"
#include "music/musicplayer.h"

namespace mirvo {

namespace {

// An output that only keeps its master volume.
struct VolumeDevice : AudioDevice {
    bool init(int, int32_t, uint32_t) override { return true; }
    void free() override {}
    void start() override {}
    void stop() override {}
    void setvolume(int32_t v) override { volume = v; }
    int32_t getvolume() override { return volume; }
    uint32_t musicload(const std::string&, int64_t, int32_t, uint32_t) override { return 0; }
    void musicplay(uint32_t) override {}
    void musicfree(uint32_t) override {}
    uint32_t sampleload(const std::string&, int64_t, int32_t, int32_t, uint32_t) override { return 0; }
    void sampleplay(uint32_t) override {}
    void samplestop(uint32_t) override {}
    void samplefree(uint32_t) override {}
    int32_t volume = 100;
};

// Text that takes room and draws nothing.
struct BlankText : TextRenderer {
    int textwidth(const Font&, std::string_view text) override { return 6 * int(text.size()); }
    int textheight(const Font&, std::string_view) override { return 11; }
    void drawtext(Bitmap&, const Font&, int, int, std::string_view, Rect) override {}
};

// Without archives: no mesh, the stock lines.
struct ClosingControllerFixture : ::testing::Test {
    // One tick `ms` after the last.
    bool tickafter(uint32_t ms)
    {
        clock.advance(ms);
        return closing.tick();
    }

    VolumeDevice audio;
    Settings settings;
    Archives archives;
    MusicPlayer music{audio, settings, archives};
    BlankText text;
    HeadlessWindow window;
    VirtualClock clock;
    ClosingController closing{music, audio, archives, text, window, clock, settings};
};

} // namespace

TEST_F(ClosingControllerFixture, TheFadeToBlackTakesTheVolumeDownFromWhereItWas)
{
    audio.volume = 80;
    closing.prepare();
    EXPECT_EQ(closing.stage(), ClosingStage::start);
    closing.fadevolume(0.25f);
    EXPECT_EQ(audio.volume, 60);
    closing.fadevolume(1.0f);
    EXPECT_EQ(audio.volume, 0);
}

TEST_F(ClosingControllerFixture, FadesInOverASecondAndShowsUntilTheFadeOut)
{
    closing.prepare();
    EXPECT_FALSE(tickafter(0));
    EXPECT_EQ(closing.stage(), ClosingStage::fadein);
    EXPECT_EQ(closing.level(), 0);
    EXPECT_FALSE(tickafter(500));
    EXPECT_EQ(closing.level(), 128) << "127.5 to the even neighbour";
    EXPECT_FALSE(tickafter(500));
    EXPECT_EQ(closing.stage(), ClosingStage::showing);
    EXPECT_EQ(closing.level(), 255);
    EXPECT_FALSE(tickafter(60000));
    EXPECT_EQ(closing.level(), 255);
    // Every tick puts both pictures on the window.
    ASSERT_GE(window.copies.size(), 2u);
    EXPECT_EQ(window.copies[window.copies.size() - 2], (Area{192, 112, 448, 368}));
    EXPECT_EQ(window.copies.back(), (Area{88, 378, 552, 410}));
}

TEST_F(ClosingControllerFixture, TheFadeOutTakesPictureAndVolumeToNothingInTwoSeconds)
{
    closing.prepare();
    tickafter(0);
    tickafter(1000);
    audio.volume = 40;
    closing.fadeout();
    EXPECT_EQ(closing.stage(), ClosingStage::fadeout);
    EXPECT_FALSE(tickafter(1000));
    EXPECT_EQ(closing.level(), 127); // 255 - 127.5 to even
    EXPECT_EQ(audio.volume, 20);     // 127 / 255 of 40
    // A further request starts it again from the volume now.
    closing.fadeout();
    EXPECT_FALSE(tickafter(1000));
    EXPECT_EQ(closing.level(), 127);
    EXPECT_EQ(audio.volume, 10);
    EXPECT_FALSE(tickafter(980));
    EXPECT_TRUE(tickafter(20));
    EXPECT_EQ(closing.level(), 0);
    EXPECT_EQ(audio.volume, 0);
}

} // namespace mirvo
