// Reading the disk: the text view and the round list on the main screen,
// browsed with the mouse, the wheel and the keyboard, on the disk's own
// archives.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "disk_fixture.h"
#include "mainwindow/skintable.h"
#include "controls/roundlistview.h"
#include "controls/textview.h"

namespace mirvo {

namespace {

struct ReadingFixture : DiskFixture {
    ReadingFixture() { start("set Fade 0\n"); }
    TextView& textview() { return *scenario.find<TextView>("btextview"); }
    RoundListView& roundlist() { return *scenario.find<RoundListView>("blistview"); }
    ListView& list() { return *roundlist().listview; }
    const std::string& shownfile() { return list().items[size_t(list().selected)].filename; }
    // Presses and releases at (x, y), a tick after each.
    void click(int x, int y)
    {
        run("press " + std::to_string(x) + " " + std::to_string(y) + "\nwait 20\nrelease " + std::to_string(x) + " " +
            std::to_string(y) + "\nwait 20\n");
    }
};

} // namespace

TEST_F(ReadingFixture, TheThirdEntryIsShownAtStartWithItsScrollBar)
{
    EXPECT_EQ(list().selected, 2);
    EXPECT_EQ(textview().docname, shownfile());
    EXPECT_FALSE(textview().lines.empty());
    ASSERT_TRUE(textview().hasbar);
    // The thumb stands at the top of the bar, in the thumb colour.
    const Rect r = skintable[0].textview;
    EXPECT_EQ(scenario.window.screen.pixel(r.right - 6, r.top + 10), skintable[0].thumbcolor);
}

TEST_F(ReadingFixture, TheWheelAndTheArrowKeysScroll)
{
    run("wheel down\nwait 20\n");
    EXPECT_EQ(textview().scrolly, -20);
    run("wheel up\nwait 20\n");
    EXPECT_EQ(textview().scrolly, 0);
    // Two pixels a 20 ms tick while Down is held.
    run("keydown down\nwait 200\nkeyup down\nwait 20\n");
    EXPECT_EQ(textview().scrolly, -20);
    run("keydown up\nwait 100\nkeyup up\nwait 20\n");
    EXPECT_EQ(textview().scrolly, -10);
}

// Over the round list the wheel scrolls the list an entry a notch and leaves
// the selection and the text alone; the list stays where the wheel left it.
// Beside the list the wheel scrolls the text again.
TEST_F(ReadingFixture, TheWheelOverTheRoundListScrollsItAnEntryANotch)
{
    const Rect r = skintable[0].listview;
    const int32_t lh = list().lineheight();
    const int32_t selected = list().selected, start = list().scrolly;
    ASSERT_GT(list().totalheight(), list().viewheight() + 3 * lh) << "a list that can scroll";
    run("move " + std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2) + "\n");
    run("wheel down\nwheel down\nwheel down\nwait 200\n");
    EXPECT_EQ(list().scrolly, std::max(start - 3 * lh, list().viewheight() - list().totalheight()));
    EXPECT_LT(list().scrolly, start);
    EXPECT_EQ(list().selected, selected);
    EXPECT_EQ(textview().scrolly, 0);
    run("wheel up\nwait 200\n");
    EXPECT_EQ(list().scrolly, std::max(start - 3 * lh, list().viewheight() - list().totalheight()) + lh);
    run("move 200 200\nwheel down\nwait 20\n");
    EXPECT_EQ(textview().scrolly, -20);
}

TEST_F(ReadingFixture, AKeyHeldWhenTheWindowLosesTheFocusStopsScrolling)
{
    run("wait 20\n"); // a tick of the main screen starts the clock of held keys
    const int32_t before = textview().scrolly;
    run("keydown down\nwait 100\nfocus lost\n");
    const int32_t y = textview().scrolly;
    ASSERT_LT(y, before) << "the held key did not scroll while the window had the focus";
    run("wait 500\n");
    EXPECT_EQ(textview().scrolly, y);
}

TEST_F(ReadingFixture, DraggingTheTextAndTheBarScrolls)
{
    const Rect r = skintable[0].textview;
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    run("press " + std::to_string(x) + " " + std::to_string(y) + "\nmove " + std::to_string(x) + " " +
        std::to_string(y - 30) + "\nrelease " + std::to_string(x) + " " + std::to_string(y - 30) + "\nwait 20\n");
    EXPECT_EQ(textview().scrolly, -30) << "dragged up by 30: 30 pixels further in";

    // A press on the bar below the thumb centres the thumb on the pointer.
    const int barx = r.right - 6, bary = r.top + 100;
    run("press " + std::to_string(barx) + " " + std::to_string(bary) + "\nwait 20\n");
    EXPECT_EQ(textview().thumbpos, bary - r.top - 11);
    const int32_t afterjump = textview().scrolly;
    EXPECT_LT(afterjump, -30);
    // Dragging the thumb down scrolls further.
    run("move " + std::to_string(barx) + " " + std::to_string(bary + 40) + "\nrelease " + std::to_string(barx) + " " +
        std::to_string(bary + 40) + "\nwait 20\n");
    EXPECT_EQ(textview().thumbpos, bary - r.top - 11 + 40);
    EXPECT_LT(textview().scrolly, afterjump);
}

TEST_F(ReadingFixture, RightAndLeftVisitEveryEntryWithAFileWithoutWrapping)
{
    std::vector<int32_t> withfile;
    for (size_t i = 0; i < list().items.size(); ++i)
        if (!list().items[i].filename.empty()) withfile.push_back(int32_t(i));
    ASSERT_GE(withfile.size(), 3u);
    // Back to the first entry with a file, then forward through all of them.
    for (int i = 0; i < int(withfile.size()); ++i) run("keydown left\nkeyup left\nwait 20\n");
    EXPECT_EQ(list().selected, withfile.front());
    run("keydown left\nkeyup left\nwait 20\n");
    EXPECT_EQ(list().selected, withfile.front()) << "no wrap-around at the start";
    for (size_t k = 1; k < withfile.size(); ++k) {
        run("keydown right\nkeyup right\nwait 20\n");
        ASSERT_EQ(list().selected, withfile[k]) << "step " << k;
        EXPECT_EQ(textview().docname, shownfile());
    }
    run("keydown right\nkeyup right\nwait 20\n");
    EXPECT_EQ(list().selected, withfile.back()) << "no wrap-around at the end";
    // The list has glided so that the selected line is in sight.
    run("wait 1000\n");
    const int32_t top = list().selected * list().lineheight() + list().scrolly;
    EXPECT_GE(top, 0);
    EXPECT_LE(top + list().lineheight(), list().viewheight());
}

TEST_F(ReadingFixture, HoldingAnEntryKeyStepsEveryFourHundredMilliseconds)
{
    const int32_t start = list().selected;
    run("keydown right\nkeydown right\nkeydown right\nwait 20\n"); // the keyboard's own repeat adds nothing
    const int32_t first = list().selected;
    EXPECT_GT(first, start);
    run("wait 360\n");
    EXPECT_EQ(list().selected, first);
    run("wait 40\nkeyup right\nwait 20\n");
    EXPECT_GT(list().selected, first);
}

// The help button and F1 alike, in any mix of the two.
TEST_F(ReadingFixture, HelpTogglesAndBringsTheEntryBack)
{
    const std::string entry = textview().docname;
    const Point help = skintable[0].buttons[3].topleft;
    const auto button = [&] { click(help.x + 10, help.y + 10); };
    const auto f1 = [&] { run("keydown f1\nkeyup f1\nwait 20\n"); };
    const std::pair<std::function<void()>, std::function<void()>> ways[] = {{button, button}, {f1, f1}, {f1, button}};
    for (const auto& [show, back] : ways) {
        show();
        EXPECT_EQ(textview().docname, "help.txt");
        EXPECT_TRUE(scenario.form().helpshown());
        back();
        EXPECT_EQ(textview().docname, entry);
        EXPECT_FALSE(scenario.form().helpshown());
    }
    // With a modifier F1 is another key.
    run("keydown shift+f1\nkeyup f1\nwait 20\n");
    EXPECT_FALSE(scenario.form().helpshown());
}

TEST_F(ReadingFixture, APressOnAnEntryShowsItsDocumentAndOnTheShownOneChangesNothing)
{
    const Rect r = skintable[0].listview;
    const int x = (r.left + r.right) / 2;
    const int32_t start = list().selected;
    int y = r.top + 8;
    for (; y < r.bottom - 8 && list().selected == start; y += 4) click(x, y);
    ASSERT_NE(list().selected, start) << "no press on the disk chose another entry";
    y -= 4;
    EXPECT_EQ(textview().docname, shownfile());

    run("wheel down\nwait 20\n");
    const int32_t scrolled = textview().scrolly;
    click(x, y);
    EXPECT_EQ(textview().docname, shownfile());
    EXPECT_EQ(textview().scrolly, scrolled) << "the document shown is not loaded again";
}

} // namespace mirvo
