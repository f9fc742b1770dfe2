// The setup dialog's controls against the options.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "mirvo2share/mirvo2share.h"
#include "mirvo2setup/setupdialog.h"
#include "platform/setupdialog_fltk.h"

namespace {

bool samesettings(const tsettings& a, const tsettings& b)
{
    return a.fullscreen == b.fullscreen && a.alwaysontop == b.alwaysontop && a.fade == b.fade && a.lupa == b.lupa &&
           a.rotorzoom == b.rotorzoom && a.nosound == b.nosound && a.b16bit == b.b16bit && a.stereo == b.stereo &&
           a.freq == b.freq && a.volume == b.volume && a.runsetup == b.runsetup;
}

// Each option against its check box: flipping one option flips that box only,
// and OK gives the option back.
TEST(SetupForm, EachCheckBoxCarriesItsOwnOption)
{
    struct Pair {
        bool tsettings::*option;
        bool Tsetupform::*box;
    };
    const Pair pairs[] = {
        {&tsettings::fullscreen, &Tsetupform::fullscreenbox}, {&tsettings::alwaysontop, &Tsetupform::alwaysontopbox},
        {&tsettings::fade, &Tsetupform::fadebox},             {&tsettings::lupa, &Tsetupform::lupabox},
        {&tsettings::rotorzoom, &Tsetupform::rotorzoombox},   {&tsettings::nosound, &Tsetupform::nosoundbox},
        {&tsettings::b16bit, &Tsetupform::b16box},            {&tsettings::stereo, &Tsetupform::stereobox},
        {&tsettings::runsetup, &Tsetupform::runsetupbox},
    };
    Tsetupform plain;
    plain.FormShow(tsettings{});
    for (const Pair& p : pairs) {
        tsettings s;
        s.*p.option = !(s.*p.option);
        Tsetupform form;
        form.FormShow(s);
        for (const Pair& q : pairs)
            EXPECT_EQ(form.*q.box, &q == &p ? !(plain.*q.box) : plain.*q.box);
        EXPECT_EQ(form.*p.box, s.*p.option);
        tsettings back;
        back.*p.option = s.*p.option; // only what the dialog holds matters
        back.volume = 7, back.freq = 11025;
        form.okbuttonClick(back);
        EXPECT_TRUE(samesettings(back, s));
    }
}

TEST(SetupForm, RateShowsAsOneRadioButtonAndOkStoresItsRate)
{
    struct Case {
        int32_t freq;
        bool f44, f22, f11;
        int32_t stored;
    };
    const Case cases[] = {
        {44100, true, false, false, 44100}, {22050, false, true, false, 22050}, {11025, false, false, true, 11025},
        {48000, true, false, false, 44100}, {0, true, false, false, 44100},     {-1, true, false, false, 44100},
    };
    for (const Case& c : cases) {
        tsettings s;
        s.freq = c.freq;
        Tsetupform form;
        form.FormShow(s);
        EXPECT_EQ(form.f44, c.f44) << c.freq;
        EXPECT_EQ(form.f22, c.f22) << c.freq;
        EXPECT_EQ(form.f11, c.f11) << c.freq;
        form.okbuttonClick(s);
        EXPECT_EQ(s.freq, c.stored);
    }
}

TEST(SetupForm, NoRadioButtonCheckedStores44100)
{
    tsettings s;
    s.freq = 11025;
    Tsetupform form;
    form.FormShow(s);
    form.f11 = false;
    form.okbuttonClick(s);
    EXPECT_EQ(s.freq, 44100);
}

TEST(SetupForm, VolumeTravelsThroughTheTrackBarInRange)
{
    const int32_t cases[][2] = {{0, 0}, {37, 37}, {100, 100}, {150, 100}, {-5, 0}};
    for (const auto& [volume, stored] : cases) {
        tsettings s;
        s.volume = volume;
        Tsetupform form;
        form.FormShow(s);
        form.okbuttonClick(s);
        EXPECT_EQ(s.volume, stored) << volume;
    }
}

TEST(FltkSetupDialog, WithoutADisplayIsSkippedAsIfClosed)
{
    const char* display = std::getenv("DISPLAY");
    std::string keep = display ? display : "";
    ::unsetenv("DISPLAY");
    tsettings s;
    s.volume = 12;
    FltkSetupDialog dialog;
    EXPECT_FALSE(dialog.showmodal(s));
    EXPECT_EQ(s.volume, 12);
    if (display) ::setenv("DISPLAY", keep.c_str(), 1);
}

} // namespace
