/*
 * Runs short command scripts against the program in a scratch folder and checks which numbered
 * phase it is in after each wait, key or pointer event. The fixture's run feeds a script to one
 * scenario and leaves error text in errors. scenario.form() exposes the state afterwards, so a
 * test can mix scripted steps with direct checks. The timings show phase 0 lasting 4000 ms, fades
 * of 1000 ms, and single 20 ms steps between them. The last two tests build fresh Scenario objects
 * to check how bad scripts and bad archives are reported.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "base/settings.h"
#include "scenario_fixture.h"

namespace mirvo {

namespace {

// The program started on empty archives.
struct PhaseFixture : ScratchDiskFixture {
    // Writes the archives before any test body runs, so every scenario starts from the same empty
    // set.
    PhaseFixture() { data.writearchives(); }
};

} // namespace

TEST_F(PhaseFixture, CoverForFourSecondsThenOneSecondOfCrossFade)
{
    // Each boundary is bracketed by 20 ms: phase 0 is still shown at 4000, phase 1 at 4020 and
    // still at 5000, and phase 2 at 5020.
    EXPECT_EQ(run("wait 4000\n"
                  "expect phase 0\n"
                  "wait 20\n"
                  "expect phase 1\n"
                  "wait 980\n"
                  "expect phase 1\n"
                  "wait 20\n"
                  "expect phase 2\n"),
              Scenario::passed)
        << errors.str();
}

TEST_F(PhaseFixture, CloseRequestsAreRefusedOnTheCoverAndDuringTransitions)
{
    // Close, escape and a release are tried in phase 0 and again in phase 1, and the total of 4020
    // + 20 + 980 = 5020 ms matches the undisturbed timing, so none of them shifted it.
    EXPECT_EQ(run("close\nkeydown escape\nwait 4020\nexpect phase 1\n"
                  "close\nkeydown escape\nrelease 10 10\nwait 20\nexpect phase 1\n"
                  "wait 980\nexpect phase 2\n"),
              Scenario::passed)
        << errors.str();
}

TEST_F(PhaseFixture, EscapeOnTheMainScreenFadesToTheClosingSequence)
{
    // Escape switches to phase 3 at once; one tick later phase 1 runs its 1000 ms before phase 4,
    // whose screen centre is black.
    EXPECT_EQ(run("wait 5020\nexpect phase 2\n"
                  "keydown escape\nexpect phase 3\n"
                  "close\nexpect phase 3\n" // the set-up tick refuses a second request
                  "wait 20\nexpect phase 1\n"
                  "wait 1000\nexpect phase 4\n"
                  "expect pixel 320 240 0 0 0\n"),
              Scenario::passed)
        << errors.str();
    // After the fade the form's next phase names closing.
    EXPECT_EQ(scenario.form().nextphase(), Phase::closing);
}

TEST_F(PhaseFixture, ReleaseInTheClosingSequenceEndsTheProgramTwoSecondsLater)
{
    // Each run continues the same scenario, so this one leaves it 1000 ms after phase 4 was
    // reached, where the level has come to 255.
    ASSERT_EQ(run("wait 5020\nkeydown escape\nwait 1040\nexpect phase 4\nwait 1000\n"), Scenario::passed)
        << errors.str();
    EXPECT_EQ(scenario.form().closing().level(), 255);
    // A release starts the fade-out: 1980 ms later the program is still in phase 4 with the level
    // above zero.
    ASSERT_EQ(run("release 5 5\nwait 1980\nexpect phase 4\n"), Scenario::passed) << errors.str();
    EXPECT_GT(scenario.form().closing().level(), 0);
    // The 2000th millisecond after the release moves to phase 5, and one more tick ends the
    // program.
    EXPECT_EQ(run("wait 20\nexpect phase 5\nwait 20\nexpect ended\n"), Scenario::passed) << errors.str();
}

TEST_F(PhaseFixture, ASecondReleaseRestartsTheFadeOut)
{
    // The second release comes 1000 ms after the first, and phase 5 still arrives 2000 ms after
    // the second, not the first.
    ASSERT_EQ(run("wait 5020\nkeydown escape\nwait 2020\nrelease 5 5\nwait 1000\nrelease 5 5\n"
                  "wait 1980\nexpect phase 4\nwait 20\nexpect phase 5\n"),
              Scenario::passed)
        << errors.str();
}

TEST_F(PhaseFixture, WithoutFadeEveryTransitionTakesOneTick)
{
    // With Fade 0 the cover still lasts 4000 ms, but phase 1 lasts a single 20 ms tick, both after
    // the cover and after escape.
    EXPECT_EQ(run("set Fade 0\n"
                  "wait 4020\nexpect phase 1\nwait 20\nexpect phase 2\n"
                  "keydown escape\nwait 20\nexpect phase 1\nwait 20\nexpect phase 4\n"),
              Scenario::passed)
        << errors.str();
}

TEST_F(PhaseFixture, HeldKeysAreRecordedUntilReleased)
{
    // Page up and the key with code 65 leave no entry: only down and left appear.
    ASSERT_EQ(run("keydown down\nkeydown left\nkeydown pageup\nkeydown 65\n"), Scenario::passed) << errors.str();
    EXPECT_EQ(scenario.form().heldkeys(), (HeldKeys{HeldKey::textdown, HeldKey::previous}));
    // Left never gets a keyup, yet the expected set lacks previous once right is held, and down's
    // keyup removes textdown.
    ASSERT_EQ(run("keyup pageup\nkeyup down\nkeydown right\nkeydown up\n"), Scenario::passed) << errors.str();
    EXPECT_EQ(scenario.form().heldkeys(), (HeldKeys{HeldKey::textup, HeldKey::next}));
}

TEST(ScenarioRunner, ReportsUnreadableLinesAndFailedExpectations)
{
    TempFolder data;
    data.writearchives();
    struct Case {
        const char* script;
        Scenario::Status status;
        const char* message;
    } cases[] = {
        {"wait soon\n", Scenario::unreadable, "line 1: cannot read: wait soon"},
        {"# comment\n\nexpect phase 1\n", Scenario::failed, "line 3: expected phase 1, saw phase 0"},
        {"set Nothing 1\n", Scenario::unreadable, "line 1"},
        {"press 1 2 sideways\n", Scenario::unreadable, "line 1"},
        {"wheel left\n", Scenario::unreadable, "line 1"},
        {"keyup nokey\n", Scenario::unreadable, "line 1"},
        {"expect pixel 0 0 1 2 3\n", Scenario::failed, "saw 0 0 0"},
        {"expect pixel 0 480 0 0 0\n", Scenario::unreadable, "line 1"}, // below the window, full screen or not
    };
    // Each case gets a fresh Scenario over the same folder, so no state carries from one script to
    // the next; the message is matched as a substring of the error stream.
    for (const Case& c : cases) {
        Scenario scenario(data.path.string(), data.path.string());
        std::istringstream in(c.script);
        std::ostringstream err;
        EXPECT_EQ(scenario.run(in, err), c.status) << c.script;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

TEST(ScenarioRunner, MissingOrDamagedArchivesStopTheStartWithTheFileNamed)
{
    TempFolder data;
    data.writearchives();
    std::vector<uint8_t> damaged = writearchive({{"skin1.jpg", std::vector<uint8_t>(100, 1)}});
    // Dropping the last ten bytes leaves an archive that cannot be read.
    damaged.resize(damaged.size() - 10);
    data.write("doc.dat", damaged);
    std::filesystem::remove(data.file("mus.dat"));
    // The first pass has doc.dat cut short and mus.dat removed and must name doc.dat; once doc.dat
    // is rewritten as an empty archive, the second pass must name mus.dat.
    for (const char* expected : {"doc.dat", "mus.dat"}) {
        Scenario scenario(data.path.string(), data.path.string());
        std::istringstream in("wait 20\n");
        std::ostringstream err;
        EXPECT_EQ(scenario.run(in, err), Scenario::failed);
        EXPECT_NE(err.str().find(expected), std::string::npos) << err.str();
        data.write("doc.dat", writearchive({}));
    }
}

} // namespace mirvo
