// The setup dialog's controls against the options.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/settings.h"
#include "setup/setupdialog.h"
#include "platform/setupdialog_fltk.h"

namespace mirvo {

namespace {

// True only when all eleven listed fields match; the first test compares through it, so an option
// left out here would go unchecked there.
bool samesettings(const Settings& a, const Settings& b)
{
    return a.fullscreen == b.fullscreen && a.alwaysontop == b.alwaysontop && a.fade == b.fade && a.magnifier == b.magnifier &&
           a.rotorzoom == b.rotorzoom && a.nosound == b.nosound && a.sixteenbits == b.sixteenbits && a.stereo == b.stereo &&
           a.freq == b.freq && a.volume == b.volume && a.runsetup == b.runsetup;
}

// Each option against its check box: flipping one option flips that box only,
// and OK gives the option back.
TEST(SetupForm, EachCheckBoxCarriesItsOwnOption)
{
    // Member pointers pair each Settings flag with the SetupChoices box that shows it, so one loop
    // covers all nine check boxes.
    struct Pair {
        bool Settings::*option;
        bool SetupChoices::*box;
    };
    const Pair pairs[] = {
        {&Settings::fullscreen, &SetupChoices::fullscreenbox}, {&Settings::alwaysontop, &SetupChoices::alwaysontopbox},
        {&Settings::fade, &SetupChoices::fadebox},             {&Settings::magnifier, &SetupChoices::magnifierbox},
        {&Settings::rotorzoom, &SetupChoices::rotorzoombox},   {&Settings::nosound, &SetupChoices::nosoundbox},
        {&Settings::sixteenbits, &SetupChoices::sixteenbitsbox},            {&Settings::stereo, &SetupChoices::stereobox},
        {&Settings::runsetup, &SetupChoices::runsetupbox},
    };
    // The boxes as shown for default settings, the baseline each flipped case is measured against.
    SetupChoices plain;
    plain.showsettings(Settings{});
    for (const Pair& p : pairs) {
        Settings s;
        s.*p.option = !(s.*p.option);
        SetupChoices form;
        form.showsettings(s);
        // The address test picks out the flipped pair: its box must be the opposite of the
        // baseline, and every other box must match the baseline.
        for (const Pair& q : pairs)
            EXPECT_EQ(form.*q.box, &q == &p ? !(plain.*q.box) : plain.*q.box);
        EXPECT_EQ(form.*p.box, s.*p.option);
        Settings back;
        back.*p.option = s.*p.option; // only what the dialog holds matters
        // Volume and rate get other values, so that matching s afterwards depends on storechoices
        // writing back the ones the form took from s.
        back.volume = 7, back.freq = 11025;
        form.storechoices(back);
        EXPECT_TRUE(samesettings(back, s));
    }
}

TEST(SetupForm, RateShowsAsOneRadioButtonAndOkStoresItsRate)
{
    struct Case {
        int32_t freq;
        bool rate44100, rate22050, rate11025;
        int32_t stored;
    };
    // The three offered rates round-trip; any other rate, such as 48000, 0 or -1, shows 44100
    // checked and is stored as 44100.
    const Case cases[] = {
        {44100, true, false, false, 44100}, {22050, false, true, false, 22050}, {11025, false, false, true, 11025},
        {48000, true, false, false, 44100}, {0, true, false, false, 44100},     {-1, true, false, false, 44100},
    };
    for (const Case& c : cases) {
        Settings s;
        s.freq = c.freq;
        SetupChoices form;
        form.showsettings(s);
        EXPECT_EQ(form.rate44100, c.rate44100) << c.freq;
        EXPECT_EQ(form.rate22050, c.rate22050) << c.freq;
        EXPECT_EQ(form.rate11025, c.rate11025) << c.freq;
        form.storechoices(s);
        EXPECT_EQ(s.freq, c.stored);
    }
}

TEST(SetupForm, NoRadioButtonCheckedStores44100)
{
    Settings s;
    s.freq = 11025;
    SetupChoices form;
    form.showsettings(s);
    // Clearing the one checked button leaves none checked, and storechoices then falls back to
    // 44100.
    form.rate11025 = false;
    form.storechoices(s);
    EXPECT_EQ(s.freq, 44100);
}

TEST(SetupForm, VolumeTravelsThroughTheTrackBarInRange)
{
    // Pairs of shown and stored volume: the track bar keeps 0 to 100, so 150 comes back as 100 and
    // -5 as 0.
    const int32_t cases[][2] = {{0, 0}, {37, 37}, {100, 100}, {150, 100}, {-5, 0}};
    for (const auto& [volume, stored] : cases) {
        Settings s;
        s.volume = volume;
        SetupChoices form;
        form.showsettings(s);
        form.storechoices(s);
        EXPECT_EQ(s.volume, stored) << volume;
    }
}

TEST(FltkSetupDialog, WithoutADisplayIsSkippedAsIfClosed)
{
    const char* display = std::getenv("DISPLAY");
    // The value is copied before unsetenv, since the pointer getenv returned need not stay valid
    // after the environment changes.
    std::string keep = display ? display : "";
    ::unsetenv("DISPLAY");
    Settings s;
    s.volume = 12;
    FltkSetupDialog dialog;
    // With no display, showmodal returns false as a closed dialog does, and the volume set to 12
    // must come back untouched.
    EXPECT_FALSE(dialog.showmodal(s, 1));
    EXPECT_EQ(s.volume, 12);
    // DISPLAY is put back only if it was set, so an unset one stays unset.
    if (display) ::setenv("DISPLAY", keep.c_str(), 1);
}

} // namespace

} // namespace mirvo
