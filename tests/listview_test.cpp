/*
 * Tests for ListView and SwitchListView over documents held in memory. Each document line is split
 * at double quotes into shown text, two info fields and a file name. Only lines with a file name
 * can be selected. The tests cover how presses map to lines under scrolling, how the view glides
 * toward the selection after scrollby, how the selected line is painted as a bar in the font's
 * colour, and how switch lists keep an on/off state per line. The fixture's FakeText records each
 * text call that paint makes, so tests can check the text, its position and its colour.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/listview.h"
#include "frames/framebuffers.h"
#include "reading_fixtures.h"

namespace mirvo {

namespace {

using Lines = std::vector<std::string>;

// Ten entries, 12 pixels apart in a list 60 high (view 60, text 120).
const char* const tenentries =
    "~ heading ~\n"
    "One\"first\"Music\"one.txt\n"
    "Two\"second\"Music\"two.txt\n"
    "~ another heading ~\n"
    "Three\"third\"Article\"three.txt\n"
    "Four\"fourth\"Article\"four.txt\n"
    "Five\"fifth\"Article\"five.txt\n"
    "Six\"sixth\"Article\"six.txt\n"
    "Seven\"seventh\"Article\"seven.txt\n"
    "~ end ~\n";

struct ListTest : ::testing::Test {
    ListTest()
        : doc({docentry("ten.txt", tenentries), docentry("switches.txt", "Full screen\nAlways on top\nFade\n"),
               docentry("long.txt", [] {
                   std::string s;
                   // Each line shows "Entry" with empty info fields and the file name eN.txt, so
                   // all 30 lines can be selected.
                   for (int i = 0; i < 30; ++i) s += "Entry \"\"\"e" + std::to_string(i) + ".txt\n";
                   return s;
               }())})
    {
    }
    DocArchive doc;
    FakeText text;
    ListView list{"l", {100, 200, 299, 259}, testfont(), "ten.txt", text, doc.archives};
};

} // namespace

TEST(ListLine, SplitsAtDoubleQuotes)
{
    // parseitem returns the text before the first quote. The next three fields go to info1, info2
    // and filename; missing fields stay empty, and anything after the fourth field is dropped.
    struct Case {
        std::string line, shown, info1, info2, filename;
    } cases[] = {
        {"Witajcie\"od redakcji\"Polski\"witajcie.txt", "Witajcie", "od redakcji", "Polski", "witajcie.txt"},
        {"~ heading ~", "~ heading ~", "", "", ""},
        {"Text\"only info", "Text", "only info", "", ""},
        {"Text\"a\"b", "Text", "a", "b", ""},
        {"Text\"a\"b\"File.TXT\"ignored\"too", "Text", "a", "b", "File.TXT"},
        {"\"a\"b\"c", "", "a", "b", "c"},
        {"Stop music\"\"Music\"@stop", "Stop music", "", "Music", "@stop"},
        {"\"\"\"\"\"", "", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        ListItem item;
        EXPECT_EQ(parseitem(item, c.line), c.shown) << c.line;
        EXPECT_EQ(item.info1, c.info1) << c.line;
        EXPECT_EQ(item.info2, c.info2) << c.line;
        EXPECT_EQ(item.filename, c.filename) << c.line;
    }
}

TEST_F(ListTest, ShowsTheTextBeforeTheQuotesOneItemALineAndStartsOnTheFirstEntry)
{
    EXPECT_EQ(list.lines[0], "~ heading ~");
    EXPECT_EQ(list.lines[1], "One");
    // items runs parallel to lines, so items[4] describes the fifth line, "Three".
    EXPECT_EQ(list.items.size(), list.lines.size());
    EXPECT_EQ(list.items[4].info1, "third");
    EXPECT_EQ(list.items[4].info2, "Article");
    EXPECT_EQ(list.items[4].filename, "three.txt");
    EXPECT_EQ(list.selected, 0); // a heading, but the list starts there all the same
    EXPECT_FALSE(list.wrap);
}

TEST_F(ListTest, SelectClampsAndRefusesEntriesWithoutAFile)
{
    // select clamps the index into range. If the clamped line has no file name, the old selection
    // stays. redraw is set only when the selection actually changes. For example, -5 clamps to the
    // heading at 0 and 1000 clamps to the heading at 9, so both keep 1.
    struct Case {
        int32_t from, index, expected;
        bool redraw;
    } cases[] = {
        {1, 2, 2, true},    {1, 3, 1, false},   // a heading
        {1, -5, 1, false},  {2, -5, 2, false},  // entry 0 is a heading
        {1, 1000, 1, false},                    // entry 9 is a heading
        {1, 8, 8, true},    {8, 8, 8, false},
    };
    for (const Case& c : cases) {
        list.selected = c.from;
        list.redraw = false;
        list.select(c.index);
        EXPECT_EQ(list.selected, c.expected) << c.from << " -> " << c.index;
        EXPECT_EQ(list.redraw, c.redraw) << c.from << " -> " << c.index;
    }
    ListView l("l", {0, 0, 99, 99}, testfont(), "long.txt", text, doc.archives);
    l.select(1000);
    EXPECT_EQ(l.selected, 29);
    l.select(-5);
    EXPECT_EQ(l.selected, 0);

    // An empty document has no items, and select on it leaves selected at 0.
    DocArchive empty({docentry("empty.txt", "")});
    ListView none("l", {0, 0, 99, 99}, testfont(), "empty.txt", text, empty.archives);
    none.select(3);
    none.select(-1);
    EXPECT_EQ(none.selected, 0);
    EXPECT_TRUE(none.items.empty());
}

TEST_F(ListTest, APressSelectsTheLineUnderThePointerButNotOnTheBar)
{
    struct Case {
        const char* what;
        int32_t scrolly;
        Point press;
        bool hit;
        int32_t selected;
    } cases[] = {
        {"second line", 0, {150, 212}, true, 1},
        {"last row of the third line", 0, {150, 235}, true, 2},
        {"a heading leaves the selection", 0, {150, 240}, true, 2},
        {"scrolled by 30", -30, {150, 220}, true, 4},
        {"the scroll bar", -30, {295, 230}, true, 4},
        {"outside", 0, {150, 199}, false, 4},
    };
    list.select(2);
    for (const Case& c : cases) {
        list.setscroll({0, c.scrolly});
        EXPECT_EQ(list.mousedown(c.press.x, c.press.y, mbleft), c.hit) << c.what;
        EXPECT_EQ(list.selected, c.selected) << c.what;
        // The press is released before the next case, so no press carries over.
        list.mouseup(c.press.x, c.press.y, mbleft);
    }
}

TEST_F(ListTest, FollowGlidesHalfTheRemainingDistanceATickUntilTheSelectionIsInSight)
{
    // 30 lines of 12 in a view of 60.
    ListView l("l", {0, 0, 99, 59}, testfont(), "long.txt", text, doc.archives);
    // The lambda steps update with a time that grows by 0.02 each tick and records how far scrolly
    // moved on each tick.
    auto glide = [&](int ticks) {
        std::vector<int32_t> steps;
        float t = 1.0f;
        for (int i = 0; i < ticks; ++i) {
            const int32_t before = l.scrolly;
            l.update(t += 0.02f);
            steps.push_back(before - l.scrolly);
        }
        return steps;
    };
    // Line 20's bottom edge (252) is 100 below the view's bottom at -92.
    l.select(20);
    l.setscroll({0, -92});
    glide(3);
    EXPECT_EQ(l.scrolly, -92); // follow is not set
    // scrollby(0) starts the glide. Each tick then covers about half of the 100-pixel gap (50, 25,
    // 13, ...) until scrolly reaches 60 - 252 = -192 and the line's bottom meets the view's.
    l.scrollby(0);
    EXPECT_EQ(glide(10), (std::vector<int32_t>{50, 25, 13, 6, 3, 1, 1, 1, 0, 0}));
    EXPECT_EQ(l.scrolly, 60 - 252);
    EXPECT_TRUE(l.follow);

    // A line above the view: toward putting it at the top.
    l.select(2);
    EXPECT_EQ(glide(1), (std::vector<int32_t>{-84}));
    glide(10);
    EXPECT_EQ(l.scrolly, -24);

    // A press ends it.
    l.select(25);
    l.mousedown(500, 500, mbleft);
    glide(3);
    EXPECT_EQ(l.scrolly, -24);
}

TEST_F(ListTest, DrawsTheSelectedLineInvertedUnderTheBar)
{
    FrameBuffers frames;
    Frame frame = frames.frame();
    list.select(2);
    list.setscroll({0, -20}); // line 2 at row 204, line 1 from 192, cut at the top
    list.selcolor = {1, 2, 3};
    text.calls.clear();
    list.paint(frame);
    const Bitmap& b = frames.backbuffer;
    const Color font = testfont().color;
    for (int x : {100, 200, 286}) { // the scroll bar covers the rest
        // The bar fills rows 204..215 in the font's colour; rows 203 and 216 lie outside it.
        EXPECT_EQ(b.pixel(x, 204), font);
        EXPECT_EQ(b.pixel(x, 214), font);
        EXPECT_NE(b.pixel(x, 203), font);
        EXPECT_NE(b.pixel(x, 216), font);
    }
    EXPECT_NE(b.pixel(299, 210), font);
    // Text: the selected line in selcolor, the others in the font's colour.
    ASSERT_GE(text.calls.size(), 3u);
    EXPECT_EQ(text.calls[0].text, "One");
    EXPECT_EQ(text.calls[0].y, 192);
    EXPECT_EQ(text.calls[1].text, "Two");
    EXPECT_EQ(text.calls[1].color, (Color{1, 2, 3}));
    EXPECT_EQ(text.calls[2].color, font);
    // Painting the selected line in selcolor leaves the font's own colour unchanged.
    EXPECT_EQ(list.font.color, font);

    // A selected line cut by the view's top: the bar starts at the top.
    list.select(1);
    list.paint(frame);
    EXPECT_EQ(b.pixel(150, 200), font);
    EXPECT_EQ(b.pixel(150, 203), font);
    EXPECT_NE(b.pixel(150, 199), font);
}

TEST_F(ListTest, OddDocumentsLoadWithoutHarm)
{
    const std::string megabyte(1 << 20, 'x');
    DocArchive odd({docentry("noquotes.txt", "plain\nlines only\n"),
                    docentry("fivequotes.txt", "a\"b\"c\"d.txt\"e\"f\n"), docentry("empty.txt", ""),
                    docentry("huge.txt", "Huge\"i\"j\"" + megabyte + "\nNext\"\"\"n.txt\n")});
    FrameBuffers frames;
    Frame frame = frames.frame();
    // noquotes.txt has no file names, so select(1) stays at 0. fivequotes.txt has a single line
    // whose file name is d.txt, so 1 clamps to 0. missing.txt shows one error line with no file
    // name.
    struct Case {
        const char* name;
        Lines lines;
        int32_t selectable; // the entry a select(1) ends on
    } cases[] = {
        {"noquotes.txt", {"plain", "lines only"}, 0},
        {"fivequotes.txt", {"a"}, 0},
        {"empty.txt", {}, 0},
        {"huge.txt", {"Huge", "Next"}, 1},
        {"missing.txt", {"File [missing.txt] doesn't exist in [DOC.DAT]!"}, 0},
    };
    for (const Case& c : cases) {
        ListView l("l", {0, 0, 99, 99}, testfont(), c.name, text, odd.archives);
        EXPECT_EQ(l.lines, c.lines) << c.name;
        EXPECT_EQ(l.items.size(), l.lines.size()) << c.name;
        l.select(1);
        EXPECT_EQ(l.selected, c.selectable) << c.name;
        l.paint(frame);
        // A switch list over the same document gets one state per line, and a press and a paint on
        // it must go through, even when the document is empty.
        SwitchListView b("b", {0, 0, 99, 99}, testfont(), c.name, text, odd.archives);
        EXPECT_EQ(b.states.size(), b.lines.size()) << c.name;
        b.mousedown(5, 5, mbleft);
        b.paint(frame);
    }
    ListView huge("l", {0, 0, 99, 99}, testfont(), "huge.txt", text, odd.archives);
    // The file name of the huge line is kept whole, a full megabyte long.
    EXPECT_EQ(huge.items[0].filename, megabyte);
}

TEST_F(ListTest, APressOnASwitchFlipsItsMarkBetweenBlackAndRed)
{
    SwitchListView sw("bsetupview", {100, 200, 299, 259}, testfont(), "switches.txt", text, doc.archives);
    EXPECT_EQ(sw.lines, (Lines{"Full screen", "Always on top", "Fade"}));
    ASSERT_EQ(sw.states, (std::vector<uint8_t>{0, 0, 0}));
    FrameBuffers frames;
    Frame frame = frames.frame();
    const Color font = testfont().color, red{255, 0, 0}, black{0, 0, 0};
    auto mark = [&](int line) {
        sw.paint(frame);
        const int y = 200 + 12 * line;
        // Frame columns 101..107, rows y+2..y+9; inside 102..106, y+4..y+7.
        EXPECT_EQ(frames.backbuffer.pixel(101, y + 2), font);
        EXPECT_EQ(frames.backbuffer.pixel(107, y + 9), font);
        EXPECT_EQ(frames.backbuffer.pixel(102, y + 3), font);
        return frames.backbuffer.pixel(104, y + 5);
    };
    // The frame is filled with 50 beforehand, so neither the black nor the red mark nor the
    // outline can match what lay underneath.
    std::fill(frames.backbuffer.pixels.begin(), frames.backbuffer.pixels.end(), uint8_t(50));
    EXPECT_EQ(mark(1), black);
    EXPECT_TRUE(sw.mousedown(150, 215, mbleft));
    EXPECT_EQ(sw.states, (std::vector<uint8_t>{0, 1, 0}));
    EXPECT_EQ(mark(1), red);
    sw.mouseup(150, 215, mbleft);
    sw.mousedown(150, 215, mbleft);
    EXPECT_EQ(mark(1), black);
    EXPECT_EQ(text.calls.back().x, 110); // the text starts 10 pixels in

    sw.redraw = false;
    EXPECT_TRUE(sw.mousedown(150, 250, mbleft)); // below the last line
    EXPECT_EQ(sw.states, (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_FALSE(sw.redraw);
    EXPECT_FALSE(sw.mousedown(150, 260, mbleft));
}

TEST_F(ListTest, APressOnTheBarOfASwitchListScrollsWithoutFlipping)
{
    SwitchListView sw("b", {100, 200, 299, 259}, testfont(), "long.txt", text, doc.archives);
    ASSERT_TRUE(sw.hasbar);
    // x 295 lies on the scroll bar. The press starts a thumb drag and scrolls the list, but flips
    // no switch.
    EXPECT_TRUE(sw.mousedown(295, 250, mbleft));
    EXPECT_TRUE(sw.dragthumb);
    EXPECT_LT(sw.scrolly, 0);
    for (uint8_t s : sw.states) EXPECT_EQ(s, 0);
}

} // namespace mirvo
