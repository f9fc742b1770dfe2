// The keys beyond the disk's own, on the stock disk under the scenario
// runner: Space and the media keys on the music, F11 and Alt+Enter on full
// screen, Ctrl+Q, Home and End; none of them where a close request is
// refused, and a held key acting once.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "controls/listview.h"
#include "controls/textview.h"
#include "base/settings.h"
#include "scenario_fixture.h"

namespace mirvo {

namespace {

bool silent(const std::vector<int16_t>& samples)
{
    for (int16_t s : samples)
        if (s != 0) return false;
    return true;
}

// The stock disk on its main screen, in a window, without fades.
struct Disk {
    explicit Disk(const std::string& script = "set Fade 0\nwait 4040\n")
    {
        run("set Full Screen 0\n" + script);
    }
    void run(const std::string& script)
    {
        std::istringstream in(script);
        std::ostringstream errors;
        ASSERT_EQ(scenario.run(in, errors), Scenario::passed) << errors.str();
    }
    // A press and release; "alt+enter" is let go as "enter".
    void key(const std::string& name) { run("keydown " + name + "\nkeyup " + name.substr(name.rfind('+') + 1) + "\n"); }
    MainWindow& form() { return scenario.form(); }
    std::string playing() { return form().music().state(); }
    template <class T> T* find(const char* name) { return scenario.find<T>(name); }
    std::vector<int16_t> sound(int frames) { return rendered(scenario.sound, frames); }

    TempFolder out;
    Scenario scenario{MIRVO_BUILD_DIR, out.path.string()};
};

struct KeysFixture : ::testing::Test, Disk {};

} // namespace

// `faded` is `played` under a linear fade, out (to silence on its last frame)
// or in (to full level on its last frame), within the rounding of a sample.
void expectfaded(const std::vector<int16_t>& faded, const std::vector<int16_t>& played, int channels, bool in)
{
    ASSERT_EQ(faded.size(), played.size());
    const size_t frames = faded.size() / size_t(channels);
    for (size_t f = 0; f < frames; ++f) {
        const double level = double(in ? f + 1 : frames - 1 - f) / double(frames);
        for (size_t c = 0; c < size_t(channels); ++c) {
            const size_t i = f * size_t(channels) + c;
            ASSERT_LE(std::abs(faded[i] - played[i] * level), 1.0)
                << (in ? "fading in" : "fading out") << ", frame " << f << " of " << frames;
        }
    }
}

// Paused, the output fades out over a few milliseconds, where the module
// stops, and is silent; resumed, it fades in over as long and goes on exactly
// as a twin disk that was never paused, however long the pause lasted. Cut in
// one step, a pause clicked.
TEST(DesktopKeys, SpaceAndPlayPauseHoldTheModuleWhereItIs)
{
    for (const char* pausekey : {"space", "playpause"}) {
        SCOPED_TRACE(pausekey);
        Disk disk, twin;
        constexpr int block = 4410;
        const std::vector<int16_t> first = disk.sound(block);
        ASSERT_EQ(first, twin.sound(block));
        ASSERT_FALSE(silent(first)) << "the start-up module plays nothing";
        const MixerDevice& mixer = disk.scenario.sound;
        const int fade = mixer.pauseframes();
        EXPECT_GE(fade, mixer.rate() / 500) << "at least 2 ms";
        EXPECT_LE(fade, mixer.rate() / 100) << "at most 10 ms";

        disk.key(pausekey);
        EXPECT_TRUE(disk.form().music().ispaused());
        expectfaded(disk.sound(fade), twin.sound(fade), mixer.channels(), false);
        disk.run("wait 500\n");
        EXPECT_TRUE(silent(disk.sound(block)));
        EXPECT_TRUE(silent(disk.sound(block)));
        disk.key(pausekey);
        EXPECT_FALSE(disk.form().music().ispaused());
        expectfaded(disk.sound(fade), twin.sound(fade), mixer.channels(), true);
        EXPECT_EQ(disk.sound(3 * block), twin.sound(3 * block)) << "the music did not go on where it was";
        EXPECT_EQ(disk.playing(), "e.xm");
    }
}

// Space pressed again during a fade turns it round where it stands: no jump
// either way.
TEST(DesktopKeys, APauseTurnsRoundWithinItsFade)
{
    Disk disk, twin;
    disk.sound(4410);
    twin.sound(4410);
    const MixerDevice& mixer = disk.scenario.sound;
    const int fade = mixer.pauseframes(), half = fade / 2;
    disk.key("space");
    const std::vector<int16_t> out = disk.sound(half), played = twin.sound(half);
    disk.key("space");
    const std::vector<int16_t> back = disk.sound(half), playedon = twin.sound(half);
    const size_t channels = size_t(mixer.channels());
    for (size_t f = 0; f < size_t(half); ++f)
        for (size_t c = 0; c < channels; ++c) {
            const size_t i = f * channels + c;
            EXPECT_LE(std::abs(out[i] - played[i] * double(fade - 1 - int(f)) / fade), 1.0) << f;
            EXPECT_LE(std::abs(back[i] - playedon[i] * double(fade - half + int(f) + 1) / fade), 1.0) << f;
        }
}

// A paused module gives way to the next one chosen, which plays; the
// speaker button stays silent while the module is held.
TEST_F(KeysFixture, APauseEndsWithAnotherModuleAndHoldsTheSpeakerSound)
{
    key("space");
    sound(scenario.sound.pauseframes()); // the fade out
    form().speakeronclick();
    EXPECT_TRUE(silent(sound(4410)));
    key("space");
    key("space");
    key("nexttrack");
    EXPECT_FALSE(form().music().ispaused());
    EXPECT_EQ(playing(), "kosmos.xm");
    sound(4410);
    EXPECT_FALSE(silent(sound(4410)));
}

// The music list: Elektryka (e.xm), Kosmos, Tramwaj, Deszcz, Do zobaczenia
// (dupa2.xm), then "Stop music". Next and previous go round it without the
// stop entry; from a stop, play starts the first and previous the last.
TEST_F(KeysFixture, MediaKeysStepRoundTheMusicListWithoutItsStopEntry)
{
    struct Step {
        const char* key;
        const char* playing;
    } steps[] = {
        {"nexttrack", "kosmos.xm"}, {"nexttrack", "tramwaj.xm"}, {"nexttrack", "deszcz.xm"},
        {"nexttrack", "dupa2.xm"},  {"nexttrack", "e.xm"},       {"prevtrack", "dupa2.xm"},
        {"prevtrack", "deszcz.xm"}, {"stop", "@stop"},           {"playpause", "e.xm"},
        {"prevtrack", "dupa2.xm"},  {"stop", "@stop"},           {"prevtrack", "dupa2.xm"},
        {"stop", "@stop"},          {"nexttrack", "e.xm"},
    };
    EXPECT_EQ(playing(), "e.xm");
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(playing(), s.playing) << "after " << s.key;
    }
}

// With the music panel open its list follows what the keys play, the stop
// entry too, and glides to it.
TEST_F(KeysFixture, AnOpenMusicListFollowsTheMediaKeys)
{
    run("click bmusic\nwait 600\n");
    const auto* list = find<ListView>("bmusiclist");
    ASSERT_NE(list, nullptr);
    for (const char* k : {"nexttrack", "stop", "prevtrack", "nexttrack"}) {
        key(k);
        EXPECT_EQ(list->items[size_t(list->selected)].filename, playing()) << "after " << k;
        EXPECT_TRUE(list->follow);
    }
}

// F11 and Alt+Enter turn the setup panel's full-screen switch over: the
// display, the setting and an open panel's mark follow. Enter alone and
// other modifiers do nothing; a held key switches once.
TEST_F(KeysFixture, F11AndAltEnterSwitchFullScreenAsThePanelDoes)
{
    for (const char* switchkey : {"f11", "alt+enter"}) {
        SCOPED_TRACE(switchkey);
        key(switchkey);
        EXPECT_TRUE(scenario.display.fullscreen);
        EXPECT_TRUE(form().settings().fullscreen);
        EXPECT_TRUE(scenario.display.ontop) << "full screen is on top";
        key(switchkey);
        EXPECT_FALSE(scenario.display.fullscreen);
        EXPECT_FALSE(form().settings().fullscreen);
    }
    for (const char* other : {"enter", "ctrl+alt+enter", "shift+enter", "ctrl+f11"}) {
        key(other);
        EXPECT_FALSE(scenario.display.fullscreen) << other;
    }

    run("click bsetup\nwait 600\n");
    const auto* panel = find<SwitchListView>("bsetupview");
    ASSERT_NE(panel, nullptr);
    key("f11");
    EXPECT_TRUE(scenario.display.fullscreen);
    EXPECT_EQ(panel->states[0], 1);
    // A press on the panel's first line then switches back, as the key left
    // the mark; the full screen shows the frame at 0,0, one to one.
    const std::string firstline = std::to_string(panel->rect.left + 20) + " " + std::to_string(panel->rect.top + 4);
    run("press " + firstline + "\nrelease " + firstline + "\nwait 20\n");
    EXPECT_FALSE(scenario.display.fullscreen);
    EXPECT_EQ(panel->states[0], 0);
    run("keydown alt+enter\nkeydown alt+enter\nkeyup enter\n");
    EXPECT_TRUE(scenario.display.fullscreen) << "a held Alt+Enter switched more than once";
    EXPECT_EQ(panel->states[0], 1);
    EXPECT_TRUE(form().settings().fullscreen);
}

TEST_F(KeysFixture, HomeAndEndTakeTheTextToItsEnds)
{
    auto& view = *find<TextView>("btextview");
    ASSERT_GT(view.totalheight(), view.viewheight()) << "the start document fits its view";
    key("end");
    EXPECT_EQ(view.scrolly, view.viewheight() - view.totalheight());
    EXPECT_EQ(view.thumbpos, view.travel());
    key("home");
    EXPECT_EQ(view.scrolly, 0);
    EXPECT_EQ(view.thumbpos, 0);
}

// Ctrl+Q is a close request: it starts the closing, and in the closing it
// fades out. Held down it asks once, so it does not end the closing as soon
// as it begins.
TEST_F(KeysFixture, CtrlQIsACloseRequest)
{
    key("q");
    EXPECT_EQ(form().phase(), Phase::main) << "Q alone";
    run("keydown ctrl+q\nexpect phase 3\nwait 20\nkeydown ctrl+q\nwait 20\nexpect phase 4\n"
        "keydown ctrl+q\nwait 3000\nexpect phase 4\n");
    run("keyup q\nkeydown ctrl+q\nwait 2020\nexpect ended\n");
}

// The cover, a transition and the closing's set-up tick refuse close
// requests: every new key is ignored there, as Escape is.
TEST(DesktopKeys, AreIgnoredWhereCloseRequestsAreRefused)
{
    struct Case {
        const char* script; // brings the disk to the phase
        Phase phase;
    } phases[] = {
        {"wait 20\n", Phase::cover},
        {"set Fade 1\nwait 4020\n", Phase::transition},
        {"set Fade 0\nwait 4040\nkeydown escape\nkeyup escape\n", Phase::closingsetup},
    };
    const char* keys[] = {"f11", "alt+enter", "space", "playpause", "stop", "nexttrack", "prevtrack", "home", "f1", "ctrl+q"};
    for (const Case& p : phases) {
        SCOPED_TRACE(p.script);
        Disk disk(p.script);
        ASSERT_EQ(disk.form().phase(), p.phase);
        auto& view = *disk.find<TextView>("btextview");
        view.scrollby(-100);
        const int32_t scrolled = view.scrolly;
        ASSERT_LT(scrolled, 0);
        // Looked at after every key: two that switch the same thing would hide each other.
        for (const char* k : keys) {
            disk.key(k);
            EXPECT_EQ(disk.form().phase(), p.phase) << k;
            EXPECT_FALSE(disk.scenario.display.fullscreen) << k;
            EXPECT_FALSE(disk.form().settings().fullscreen) << k;
            EXPECT_EQ(disk.playing(), "e.xm") << k;
            EXPECT_FALSE(disk.form().music().ispaused()) << k;
            EXPECT_EQ(view.scrolly, scrolled) << k;
        }
    }
}

// The window manager's own full-screen key (its _NET_WM_STATE request) is
// followed as F11: the setting and the display follow on the main screen at
// once, from the cover as soon as the main screen shows; the closing keeps
// its window. What the disk has already is no change.
TEST(DesktopKeys, TheWindowManagersFullScreenIsFollowedAsF11)
{
    Disk disk;
    disk.form().followfullscreen(false);
    EXPECT_FALSE(disk.scenario.display.fullscreen);
    disk.form().followfullscreen(true);
    EXPECT_TRUE(disk.scenario.display.fullscreen);
    EXPECT_TRUE(disk.form().settings().fullscreen);
    disk.form().followfullscreen(true);
    EXPECT_TRUE(disk.scenario.display.fullscreen);
    disk.form().followfullscreen(false);
    EXPECT_FALSE(disk.scenario.display.fullscreen);
    EXPECT_FALSE(disk.form().settings().fullscreen);

    Disk cover("set Fade 0\nwait 20\n");
    cover.form().followfullscreen(true);
    EXPECT_FALSE(cover.form().settings().fullscreen) << "not during the cover";
    cover.run("wait 4040\nexpect phase 2\nwait 20\n");
    EXPECT_TRUE(cover.scenario.display.fullscreen);
    EXPECT_TRUE(cover.form().settings().fullscreen);

    disk.run("keydown escape\nkeyup escape\nwait 60\nexpect phase 4\n");
    disk.form().followfullscreen(true);
    disk.run("wait 100\n");
    EXPECT_FALSE(disk.scenario.display.fullscreen);
    EXPECT_FALSE(disk.form().settings().fullscreen);
}

// In the closing sequence the music keys act again: Space holds the closing
// module. Full screen stays as it is there: the closing paints only its two
// pictures, and a window of a new size would show what was left around them.
TEST_F(KeysFixture, SpaceHoldsTheClosingModuleAndFullScreenStays)
{
    run("keydown escape\nkeyup escape\nwait 60\nexpect phase 4\n");
    EXPECT_EQ(playing(), "dupa2.xm");
    key("space");
    EXPECT_TRUE(form().music().ispaused());
    sound(scenario.sound.pauseframes()); // the fade out
    EXPECT_TRUE(silent(sound(4410)));
    key("f11");
    key("alt+enter");
    EXPECT_FALSE(scenario.display.fullscreen);
    EXPECT_FALSE(form().settings().fullscreen);
}

} // namespace mirvo
