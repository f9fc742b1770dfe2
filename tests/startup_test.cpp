// Starting: the first frame before the main screen, and without the disk's
// archives after the setup dialog was answered.
#include <gtest/gtest.h>

#include <string_view>

#include "headless.h"
#include "mainwindow/mainwindow.h"
#include "setup/settingsfile.h"
#include "setup/setupdialog.h"
#include "base/clock.h"
#include "base/settings.h"
#include "archives/archive.h"
#include "portable/audio_mixer.h"
#include "test_data.h"

namespace mirvo {

namespace {

// A dialog that the user answers with OK after switching the lens on.
struct LensOnDialog : SetupDialog {
    bool showmodal(Settings& s, int32_t) override
    {
        s.magnifier = true;
        s.runsetup = false;
        return true;
    }
};

// A text layer that counts its uses: the real one reads the font set-up
// first, which the first frame does without.
struct CountingText : TextRenderer {
    int uses = 0;
    int textwidth(const Font&, std::string_view text) override { return ++uses, glyphwidth * int(text.size()); }
    int textheight(const Font&, std::string_view) override { return ++uses, lineheight; }
    void drawtext(Bitmap&, const Font&, int, int, std::string_view, Rect) override { ++uses; }
    static constexpr int glyphwidth = 6, lineheight = 11;
};

// The main window on the stock disk, in a headless window.
struct StockDisk {
    StockDisk()
    {
        services.window = &window;
        services.clock = &clock;
        services.audio = &sound;
        services.text = &text;
        services.datafolders = {MIRVO_BUILD_DIR};
    }
    HeadlessWindow window;
    VirtualClock clock;
    MixerDevice sound;
    CountingText text;
    Services services;
};

} // namespace

// The first frame is the cover alone: the main screen and its text, and the
// skin the cover hides, wait for buildrest, which leaves the window as a
// whole build does.
TEST(Startup, TheCoverIsReadyBeforeTheMainScreenIsMade)
{
    StockDisk split;
    MainWindow form(split.services);
    form.buildcover();
    EXPECT_EQ(split.text.uses, 0) << "the first frame needs no text";
    EXPECT_EQ(form.controls()->count(), 0);
    EXPECT_TRUE(form.frames().skinpending);
    const Bitmap cover = form.frames().backbuffer;

    form.buildrest();
    EXPECT_GT(split.text.uses, 0);
    StockDisk whole;
    MainWindow built(whole.services);
    built.build();
    EXPECT_EQ(cover.pixels, built.frames().backbuffer.pixels) << "the first frame is the one a whole build shows";
    EXPECT_EQ(form.frames().backbuffer.pixels, built.frames().backbuffer.pixels);
    EXPECT_EQ(form.frames().skinbuffer.pixels, built.frames().skinbuffer.pixels);
    EXPECT_EQ(form.controls()->count(), built.controls()->count());
    form.shutdown();
    built.shutdown();
}

TEST(Startup, AnArchiveMissingAfterTheDialogsOkKeepsItsChoices)
{
    TempFolder folder; // no archives in it
    SettingsFile file(folder.file("Mirvo2.conf"));
    LensOnDialog dialog;
    HeadlessWindow window;
    MixerDevice sound;
    Services services;
    services.window = &window;
    services.audio = &sound;
    services.settingsfile = &file;
    services.setupdialog = &dialog;
    services.datafolders = {folder.path.string()};
    MainWindow form(services);
    EXPECT_THROW(form.build(), ArchiveError);

    SettingsFile stored(folder.file("Mirvo2.conf"));
    ASSERT_TRUE(stored.load());
    Settings read;
    readsettings(stored, read);
    EXPECT_TRUE(read.magnifier);
    EXPECT_FALSE(read.runsetup);
}

} // namespace mirvo
