// A disk made by mirvo2-mkdisk, run by the scenario engine: its entries in
// the round list and the text view, its icon on the monitor, and each of its
// modules played from the music panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "disk_source_fixture.h"
#include "mainwindow/skintable.h"
#include "controls/listview.h"
#include "controls/monitor.h"
#include "controls/roundlistview.h"
#include "controls/textview.h"
#include "base/settings.h"
#include "scenario_fixture.h"

namespace mirvo {

namespace {

// SetUp builds a disk with the transliterate option and fails with the tool's printed output if
// that does not return 0. It then runs the scenario engine on the disk, with shots going to a
// temporary folder. Fade is set to 0 before the main screen is reached.
struct MadeDiskFixture : ::testing::Test {
    void SetUp() override
    {
        std::string printed;
        ASSERT_EQ(source.make("--transliterate", &printed), 0) << printed;
        scenario = std::make_unique<Scenario>(source.out(), shots.path.string());
        run("set Fade 0\n");
        scenario->runtomainscreen();
    }
    void run(const std::string& script)
    {
        std::istringstream in(script);
        std::ostringstream errors;
        // A script that does not pass fails the test and prints the engine's error stream.
        ASSERT_EQ(scenario->run(in, errors), Scenario::passed) << errors.str();
    }
    // The 20 ms wait gives the main loop a tick to handle the press.
    void click(int x, int y) { run(clickat({x, y}) + "wait 20\n"); }
    template <class T> T& find(const char* name)
    {
        // An EXPECT is used here because gtest's ASSERT macros can only be used in functions that
        // return void.
        T* control = scenario->find<T>(name);
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }

    DiskSource source;
    TempFolder shots;
    std::unique_ptr<Scenario> scenario;
};

} // namespace

TEST_F(MadeDiskFixture, TheEntriesAreInTheRoundListAndTheTextViewWithTheirIcon)
{
    ListView& list = *find<RoundListView>("blistview").listview;
    // The disk gives four entries: a heading, two text entries and one more line.
    ASSERT_EQ(list.lines.size(), 4u);
    // The round list pads its lines to centre them.
    EXPECT_TRUE(list.lines[0].ends_with(" ~ Wiosna ~")) << list.lines[0];
    EXPECT_TRUE(list.lines[2].ends_with(" Witaj")) << list.lines[2];
    EXPECT_TRUE(list.lines[3].ends_with(" Hello")) << list.lines[3];
    // The third line is shown at the start.
    TextView& text = find<TextView>("btextview");
    EXPECT_EQ(text.docname, "witaj.txt");
    ASSERT_FALSE(text.lines.empty());
    EXPECT_EQ(text.lines[0], "Witajcie!");
    // After 1200 ms the monitor shows the current entry's icon; the mask is read as 32 wide, so
    // index 31 * 32 is the first pixel of the last row.
    run("wait 1200\n");
    Monitor& monitor = find<Monitor>("bmonitor");
    EXPECT_EQ(monitor.curitem.info2, "Star");
    EXPECT_EQ(monitor.iconmask[0], 1) << "the star icon's top half is set";
    EXPECT_EQ(monitor.iconmask[31 * 32], 0);

    // The right key moves to the next entry, and the text view loads that entry's document.
    run("keydown right\nkeyup right\nwait 20\n");
    EXPECT_EQ(text.docname, "hello.txt");
    EXPECT_EQ(text.lines[0], "Hello");
    run("shot made-disk.png\n");
}

TEST_F(MadeDiskFixture, EachModulePlaysFromTheMusicPanel)
{
    EXPECT_EQ(scenario->form().music().state(), "e.xm") << "the first module plays at the start";
    const Point music = skintable[0].buttons[1].topleft;
    // The press lands 15 pixels inside the first skin's second button; the 520 ms wait lets the
    // music panel open.
    click(music.x + 15, music.y + 15);
    run("wait 520\n");
    ListView& list = find<ListView>("bmusiclist");
    ASSERT_EQ(list.lines.size(), 5u);
    EXPECT_EQ(list.lines[1], "Tone Mod");
    const int lh = list.lineheight();
    for (int line = 1; line <= 3; ++line) {
        SCOPED_TRACE(line);
        // The press lands on the middle row of each line. The module then playing must be that
        // item's file name, and after 200 ms the sound must be loud enough to show it plays.
        click(list.rect.left + 10, list.rect.top + line * lh + lh / 2);
        EXPECT_EQ(scenario->form().music().state(), list.items[size_t(line)].filename);
        run("wait 200\n");
        EXPECT_GT(loudness(scenario->sound), 200);
    }
    // The stop entry lies below the panel's height: chosen as the keys would.
    list.select(4);
    // onpress is called directly, as the keys would, because a click cannot reach a line below the
    // panel.
    list.onpress(list.pressowner, &list);
    EXPECT_EQ(scenario->form().music().state(), "@stop");
}

TEST_F(MadeDiskFixture, TheClosingScrollsTheDisksGreetingsAndTheStockCredits)
{
    // Escape starts the closing; after 2500 ms the phase must be 4.
    run("keydown escape\nkeyup escape\nwait 2500\nexpect phase 4\n");
    EXPECT_EQ(scenario->form().music().state(), "dupa2.xm") << "the last module closes the disk";
    const ClosingTexts& texts = scenario->form().closing().texts();
    EXPECT_EQ(texts.greets, diskgreets("Hi to all who read this     and to you"));
    EXPECT_EQ(texts.credits, closingcredits()) << "the disk gives none";
}

} // namespace mirvo
