#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/listview.h"
#include "controls/textview.h"
#include "archives/diskstamp.h"
#include "frames/framebuffers.h"
#include "platform/fontconfigfaces.h"
#include "portable/text_freetype.h"
#include "reading_fixtures.h"

namespace mirvo {

namespace {

using Lines = std::vector<std::string>;

// Wrapped text 40 pixels wide at most (10 fake letters): the rectangle is 54
// wide and keeps 14 for the bar.
constexpr Rect narrow{10, 20, 63, 119};

Lines layout(const std::string& document, bool wrap = true, Rect rect = narrow)
{
    DocArchive doc({docentry("d.txt", document)});
    FakeText text;
    TextView view("v", rect, testfont(), "d.txt", wrap, text, doc.archives);
    return view.lines;
}

// n lines of text, 12 pixels a line.
std::string numberedlines(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += "line " + std::to_string(i) + "\n";
    return s;
}

struct TextViewTest : ::testing::Test {
    TextViewTest() : doc({docentry("twenty.txt", numberedlines(20)), docentry("eight.txt", numberedlines(8)),
                          docentry("two.txt", numberedlines(2)), docentry("twelve.txt", numberedlines(12))})
    {
    }
    DocArchive doc;
    FakeText text;
    // 240 pixels of text in 100: scrolls 140, the thumb travels 77.
    TextView view{"v", {100, 0, 299, 99}, testfont(), "twenty.txt", true, text, doc.archives};
};

} // namespace

TEST(TextViewLoading, BytesMakeParagraphsLineFeedsEndThemAndControlBytesAreDropped)
{
    struct Case {
        const char* what;
        std::string bytes;
        Lines wrapped, unwrapped;
    } cases[] = {
        {"carriage return dropped, empty line kept", "ab\r\n\ncd", {"ab", "", "cd"}, {"ab", "", "cd"}},
        {"final line feed adds no line", "ab\n", {"ab"}, {"ab"}},
        {"last line without a line feed", "ab\ncd", {"ab", "cd"}, {"ab", "cd"}},
        {"tabs and other control bytes dropped", std::string("a\tb\x01\x1f", 5) + std::string(1, '\0') + "c",
         {"abc"}, {"abc"}},
        {"bytes from 32 to 255 kept", "\x7f\xb9\xff \x20", {"\x7f\xb9\xff  "}, {"\x7f\xb9\xff  "}},
        {"line feeds alone", "\n\n", {"", ""}, {"", ""}},
        {"empty document", "", {}, {}},
        {"a line of spaces", "   ", {"   "}, {"   "}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layout(c.bytes, true, {0, 0, 399, 99}), c.wrapped) << c.what;
        EXPECT_EQ(layout(c.bytes, false, {0, 0, 399, 99}), c.unwrapped) << c.what;
    }
}

TEST(TextViewLoading, WordWrapPacksPiecesWithTheirTrailingSpacesGreedily)
{
    struct Case {
        const char* what;
        std::string paragraph;
        Lines lines;
    } cases[] = {
        {"pieces packed until one does not fit", "aaa bbb ccc", {"aaa bbb ", "ccc"}},
        {"a piece that fits exactly stays", "aaaaa bbbb", {"aaaaa bbbb"}},
        {"one pixel too wide goes down", "aaaaa bbbbb", {"aaaaa ", "bbbbb"}},
        {"trailing spaces count against the room", "aaaaaaa   b c", {"aaaaaaa   ", "b c"}},
        {"several spaces stay with their word", "aa   bb", {"aa   bb"}},
        {"leading spaces are a piece of their own", "  aa bb", {"  aa bb"}},
        {"a too wide word alone, unbroken, the next on a new line", "aa xxxxxxxxxxxx bb",
         {"aa ", "xxxxxxxxxxxx ", "bb"}},
        {"a too wide first word", "xxxxxxxxxxxxxxx yy", {"xxxxxxxxxxxxxxx ", "yy"}},
        {"a final one-letter word stays with its piece", "cc aaaaaaa b", {"cc ", "aaaaaaa b"}},
        {"even when that makes the piece too wide", "aaaaaaaaa b", {"aaaaaaaaa b"}},
        {"a final two-letter word is a piece of its own", "aaaaaaaaa bb", {"aaaaaaaaa ", "bb"}},
        {"a final space belongs to the last piece", "aa ", {"aa "}},
        {"one letter", "x", {"x"}},
        {"many short lines", "a b c d e f g h i j k l", {"a b c d e ", "f g h i j ", "k l"}},
    };
    for (const Case& c : cases) EXPECT_EQ(layout(c.paragraph), c.lines) << c.what;
}

TEST(TextViewLoading, EveryParagraphStartsItsOwnLineEvenWhenItsFirstPieceMeasuresNothing)
{
    // 0x81 draws nothing and is 0 wide: the room test alone would hang the
    // piece on the paragraph before (or on no line at all).
    EXPECT_EQ(layout("abc\n\x81\x81 dd"), (Lines{"abc", "\x81\x81 dd"}));
    EXPECT_EQ(layout("\x81"), (Lines{"\x81"}));
    EXPECT_EQ(layout("\x81 aaaaaaaaaa"), (Lines{"\x81 ", "aaaaaaaaaa"}));
}

// However large the document, at most maxlines lines are laid out from its
// first maxdocumentbytes bytes; a note line tells that more follows.
TEST(TextViewLoading, AHugeDocumentShowsItsFirstLinesAndANote)
{
    const size_t cap = TextView::maxlines, bytes = TextView::maxdocumentbytes;
    const std::string word(10, 'w'); // fills a line of the narrow view
    std::string words; // wraps into cap + 1 lines
    for (size_t i = 0; i <= cap; ++i) words += word + " ";
    struct Case {
        const char* what;
        std::string document;
        bool wrap;
        size_t lines; // before the note
        bool cut;
    } cases[] = {
        {"a million empty lines", std::string(1000001, '\n'), true, cap, true},
        {"as many lines as the cap", std::string(cap, '\n'), true, cap, false},
        {"one line more", std::string(cap + 1, '\n'), true, cap, true},
        {"one paragraph wrapping past the cap", words, true, cap, true},
        {"the bytes the cap reads, in one line", std::string(bytes, 'x'), false, 1, false},
        {"one byte more, in one line", std::string(bytes + 1, 'x'), false, 1, true},
    };
    for (const Case& c : cases) {
        const Lines lines = layout(c.document, c.wrap);
        ASSERT_GE(lines.size(), c.lines) << c.what;
        // The note is wrapped like the text: in the narrow view, over lines
        // of its own.
        std::string note;
        for (size_t i = c.lines; i < lines.size(); ++i) note += lines[i];
        EXPECT_EQ(note, c.cut ? TextView::cutnote() : "") << c.what;
        if (c.cut) {
            EXPECT_EQ(lines.size() - c.lines > 1, c.wrap) << c.what;
        }
        EXPECT_LE(lines.front().size(), bytes) << c.what;
    }
    // The note names the cap.
    EXPECT_NE(TextView::cutnote().find(std::to_string(cap)), std::string::npos) << TextView::cutnote();
    // The lists built on the view keep one entry a line.
    DocArchive doc({docentry("list.txt", std::string(1000001, '\n'))});
    FakeText text;
    ListView list("l", narrow, testfont(), "list.txt", text, doc.archives);
    EXPECT_EQ(list.lines.size(), cap + 1);
    EXPECT_EQ(list.items.size(), list.lines.size());
}

TEST(TextViewLoading, AMissingDocumentShowsOneUnwrappedLineAndCountsAsShown)
{
    FakeText text;
    const std::string message = "File [nope.txt] doesn't exist in [DOC.DAT]!";
    {
        DocArchive doc({docentry("d.txt", "x")});
        TextView view("v", narrow, testfont(), "", true, text, doc.archives);
        EXPECT_TRUE(view.lines.empty());
        EXPECT_TRUE(view.loaddoc("nope.txt"));
        EXPECT_EQ(view.lines, (Lines{message})); // far wider than the view, still one line
        EXPECT_FALSE(view.hasbar);
        EXPECT_EQ(view.docname, "nope.txt");
        EXPECT_FALSE(view.loaddoc("nope.txt"));
    }
    // No archive at all: the same.
    Archives none;
    TextView view("v", narrow, testfont(), "nope.txt", true, text, none);
    EXPECT_EQ(view.lines, (Lines{message}));
}

TEST_F(TextViewTest, LoadDocRefusesAnEmptyNameAndTheDocumentShownAndResetsOtherwise)
{
    EXPECT_TRUE(view.hasbar);
    view.scrollby(-50);
    view.redraw = false;
    EXPECT_FALSE(view.loaddoc(""));
    EXPECT_FALSE(view.loaddoc("twenty.txt"));
    EXPECT_EQ(view.scrolly, -50);
    EXPECT_FALSE(view.redraw);

    view.dragthumb = true;
    EXPECT_TRUE(view.loaddoc("two.txt"));
    EXPECT_EQ(view.lines.size(), 2u);
    EXPECT_EQ(view.scrolly, 0);
    EXPECT_EQ(view.thumbpos, 0);
    EXPECT_FALSE(view.dragthumb);
    EXPECT_FALSE(view.hasbar);
    EXPECT_TRUE(view.redraw);
}

TEST_F(TextViewTest, ScrollingIsClampedToTheText)
{
    struct Case {
        int32_t y, expected;
    } cases[] = {{5, 0}, {0, 0}, {-7, -7}, {-140, -140}, {-141, -140}, {-1000000, -140}};
    for (const Case& c : cases) {
        view.setscroll({0, c.y});
        EXPECT_EQ(view.scrolly, c.expected) << c.y;
        EXPECT_EQ(view.scrollx, 0);
    }
    view.setscroll({0, -20});
    view.redraw = false;
    view.setscroll({0, -20});
    EXPECT_FALSE(view.redraw); // no change, nothing to draw
    view.scrollby(20);
    EXPECT_EQ(view.scrolly, 0);
    EXPECT_TRUE(view.follow);
    EXPECT_TRUE(view.redraw);
}

TEST_F(TextViewTest, TextExactlyAsTallAsTheViewHasNoBarAndDoesNotMove)
{
    // 8 lines of 12 in 96 pixels.
    TextView fits("v", {0, 0, 199, 95}, testfont(), "eight.txt", true, text, doc.archives);
    EXPECT_FALSE(fits.hasbar);
    fits.scrollby(-20);
    fits.thumbto(30);
    EXPECT_EQ(fits.scrolly, 0);
    EXPECT_EQ(fits.thumbpos, 0);
}

TEST_F(TextViewTest, TheThumbAndTheScrollPositionFollowEachOtherRoundingHalvesToEven)
{
    struct Thumb {
        int32_t scrolly, thumbpos;
    } fromscroll[] = {{0, 0}, {-70, 38}, {-10, 6}, {-30, 16}, {-140, 77}, {-105, 58}, {-1, 1}};
    for (const Thumb& c : fromscroll) {
        view.setscroll({0, c.scrolly});
        view.updatethumb();
        EXPECT_EQ(view.thumbpos, c.thumbpos) << c.scrolly;
    }
    struct Jump {
        int32_t t, scrolly, thumbpos;
    } jumps[] = {{39, -71, 39}, {1000, -140, 77}, {-5, 0, 0}, {10, -18, 10}, {76, -138, 76}};
    for (const Jump& c : jumps) {
        view.thumbto(c.t);
        EXPECT_EQ(view.scrolly, c.scrolly) << c.t;
        EXPECT_EQ(view.thumbpos, c.thumbpos) << c.t;
    }
    // A jump that does not change the scroll position leaves the thumb.
    view.thumbto(77);
    view.thumbpos = 70;
    view.thumbto(77);
    EXPECT_EQ(view.thumbpos, 70);
}

TEST_F(TextViewTest, APressOnTheBarBesideTheThumbCentresTheThumbOnThePointer)
{
    struct Case {
        const char* what;
        int32_t startthumb;
        Point press;
        bool dragthumb;
        int32_t thumbpos;
    } cases[] = {
        {"below the thumb", 0, {295, 60}, true, 49},
        {"on the bar's left edge", 0, {287, 60}, true, 49},
        {"near the bottom: clamped to the travel", 0, {299, 98}, true, 77},
        {"above the thumb", 60, {290, 5}, true, 0},
        {"on the thumb's first row", 30, {290, 31}, true, 30},
        {"on the thumb's last row", 30, {290, 50}, true, 30},
        {"just below the thumb", 30, {290, 51}, true, 40},
        {"left of the bar: the text", 30, {286, 60}, false, 30},
    };
    for (const Case& c : cases) {
        view.thumbto(c.startthumb);
        ASSERT_EQ(view.thumbpos, c.startthumb);
        EXPECT_TRUE(view.mousedown(c.press.x, c.press.y, mbleft)) << c.what;
        EXPECT_EQ(view.dragthumb, c.dragthumb) << c.what;
        EXPECT_EQ(view.thumbpos, c.thumbpos) << c.what;
        view.mouseup(c.press.x, c.press.y, mbleft);
    }
}

TEST_F(TextViewTest, DraggingTheThumbMovesItWithThePointer)
{
    view.mousedown(290, 10, mbleft); // on the thumb at 0
    ASSERT_TRUE(view.dragthumb);
    EXPECT_EQ(view.thumbpos, 0);
    view.mousemove(290, 49);
    EXPECT_EQ(view.thumbpos, 39);
    EXPECT_EQ(view.scrolly, -71);
    view.mousemove(290, 400); // past the end
    EXPECT_EQ(view.thumbpos, 77);
    EXPECT_EQ(view.scrolly, -140);
    view.mouseup(290, 400, mbleft);
    view.mousemove(290, 10); // released: nothing moves
    EXPECT_EQ(view.thumbpos, 77);
}

TEST_F(TextViewTest, ASlowThumbDragAddsUpItsStepsInAShortDocument)
{
    // 144 pixels in 100 scroll 44 over a travel of 77: most one-pixel steps of
    // the thumb do not change the scroll position by themselves.
    view.loaddoc("twelve.txt");
    view.mousedown(290, 10, mbleft);
    for (int y = 11; y <= 49; ++y) view.mousemove(290, y);
    EXPECT_NEAR(view.thumbpos, 39, 1);
    EXPECT_EQ(view.scrolly, -22);
}

TEST_F(TextViewTest, DraggingTheTextMovesItWithThePointerUntilAnEnd)
{
    view.mousedown(150, 80, mbleft);
    EXPECT_FALSE(view.dragthumb);
    view.mousemove(150, 50); // 30 up: 30 further into the text
    EXPECT_EQ(view.scrolly, -30);
    EXPECT_EQ(view.thumbpos, 16); // 30 / 140 of 77 is 16.5: halves go to even
    view.mousemove(150, -200);
    EXPECT_EQ(view.scrolly, -140);
    view.mousemove(150, -190); // back down at once: the anchor moved with the pointer
    EXPECT_EQ(view.scrolly, -130);
    view.mouseup(150, -190, mbleft);
    EXPECT_FALSE(view.pressed);
    view.mousemove(150, 80);
    EXPECT_EQ(view.scrolly, -130);
}

TEST_F(TextViewTest, EveryPressClearsFollowAndRecordsThePointerEvenOutsideTheView)
{
    view.scrollby(-10);
    ASSERT_TRUE(view.follow);
    EXPECT_FALSE(view.mousedown(500, 400, mbleft));
    EXPECT_FALSE(view.follow);
    EXPECT_FALSE(view.pressed);
    EXPECT_EQ((Point{view.lastx, view.lasty}), (Point{500, 400}));
    view.mousemove(500, 300); // no drag without a press on the view
    EXPECT_EQ(view.scrolly, -10);
}

TEST_F(TextViewTest, ReloadLaysOutForTheNewWidthAndKeepsThePlaceAsFarAsItFits)
{
    const std::string words = [] {
        std::string s;
        for (int i = 0; i < 60; ++i) s += "word ";
        return s;
    }();
    DocArchive longdoc({docentry("words.txt", words)});
    // 200 wide: 186 of room for pieces of 20 pixels, 9 a line, 7 lines.
    TextView v("v", {0, 0, 199, 49}, testfont(), "words.txt", true, text, longdoc.archives);
    ASSERT_EQ(v.lines.size(), 7u);
    v.scrollby(-20);
    v.rect.right = 99; // 86 of room: 4 a line, 15 lines
    v.reload();
    EXPECT_EQ(v.lines.size(), 15u);
    EXPECT_EQ(v.scrolly, -20);
    EXPECT_EQ(v.thumbpos, 4); // 20 / 130 of a travel of 27
    EXPECT_EQ(v.docname, "words.txt");

    v.scrollby(-1000);
    EXPECT_EQ(v.scrolly, -130);
    v.rect.right = 399; // 386 of room: 19 a line, 4 lines, 48 pixels: no bar
    v.reload();
    EXPECT_EQ(v.lines.size(), 4u);
    EXPECT_FALSE(v.hasbar);
    EXPECT_EQ(v.scrolly, 0);
    EXPECT_EQ(v.thumbpos, 0);
}

TEST_F(TextViewTest, PaintDrawsOnlyTheLinesInSightClippedToTheTextAreaAndMeasuresNothing)
{
    FrameBuffers frames;
    Frame frame = frames.frame();
    view.setscroll({0, -30}); // line 2 starts 6 pixels above the top
    text.calls.clear();
    text.measures = 0;
    view.paint(frame);
    EXPECT_EQ(text.measures, 0);
    ASSERT_EQ(text.calls.size(), 9u); // lines 2 to 10: the last starts at row 90
    for (size_t i = 0; i < text.calls.size(); ++i) {
        EXPECT_EQ(text.calls[i].text, "line " + std::to_string(i + 2));
        EXPECT_EQ(text.calls[i].x, 100);
        EXPECT_EQ(text.calls[i].y, -6 + 12 * int(i));
        EXPECT_EQ(text.calls[i].clip, (Rect{100, 0, 284, 98})); // 15 kept for the bar
    }
    EXPECT_FALSE(view.redraw);

    text.calls.clear();
    view.loaddoc("two.txt");
    view.paint(frame);
    ASSERT_EQ(text.calls.size(), 2u);
    EXPECT_EQ(text.calls[1].clip, (Rect{100, 0, 298, 98})); // no bar
}

TEST_F(TextViewTest, PaintRestoresTheSkinAndDrawsTheGradientBarAndTheThumb)
{
    FrameBuffers frames;
    std::fill(frames.skinbuffer.pixels.begin(), frames.skinbuffer.pixels.end(), uint8_t(7));
    std::fill(frames.backbuffer.pixels.begin(), frames.backbuffer.pixels.end(), uint8_t(99));
    Frame frame = frames.frame();
    view.thumbto(39);
    view.paint(frame);
    const Bitmap& b = frames.backbuffer;
    const Color skin{7, 7, 7}, untouched{99, 99, 99};
    // 16.16 steps over 100 rows from (154, 163, 229) toward (72, 77, 132).
    EXPECT_EQ(b.pixel(287, 0), (Color{154, 163, 229}));
    EXPECT_EQ(b.pixel(298, 0), (Color{154, 163, 229}));
    EXPECT_EQ(b.pixel(287, 50), (Color{113, 120, 180}));
    EXPECT_EQ(b.pixel(287, 98), (Color{73, 78, 133})); // almost barbottom
    EXPECT_EQ(b.pixel(290, 99), skin);                  // the bottom row is not drawn
    EXPECT_EQ(b.pixel(299, 50), skin);                  // nor the right column
    EXPECT_EQ(b.pixel(286, 50), skin);
    EXPECT_EQ(b.pixel(100, 0), skin);
    EXPECT_EQ(b.pixel(99, 50), untouched);
    EXPECT_EQ(b.pixel(300, 50), untouched);
    EXPECT_EQ(b.pixel(150, 100), untouched);
    // The thumb: columns right - 11 ... right - 2, 20 rows below thumbpos.
    const Color thumb{34, 37, 62};
    for (Point p : {Point{288, 40}, Point{297, 40}, Point{288, 59}, Point{297, 59}}) EXPECT_EQ(b.pixel(p.x, p.y), thumb);
    for (Point p : {Point{287, 45}, Point{298, 45}, Point{292, 39}, Point{292, 60}}) EXPECT_NE(b.pixel(p.x, p.y), thumb);

    // Without eraseback the text view leaves what is under it.
    std::fill(frames.backbuffer.pixels.begin(), frames.backbuffer.pixels.end(), uint8_t(99));
    view.eraseback = false;
    view.paint(frame);
    EXPECT_EQ(b.pixel(100, 0), untouched);
}

// ---- real text ----

namespace {

FreeTypeTextRenderer& freetype()
{
    static FreeTypeTextRenderer renderer{fontconfigfaces()};
    return renderer;
}

std::string trimright(std::string s)
{
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

} // namespace

// Every document of the disk, laid out by the real text layer in both skins'
// views: no line is wider than the room unless it is one unbreakable piece.
TEST(TextViewRealText, TheDisksDocumentsWrapInsideTheRoomOnBothSkins)
{
    DocArchive doc(MIRVO_BUILD_DIR "/doc.dat");
    const Rect places[] = {{40, 92, 413, 323}, {44, 44, 394, 435}};
    int documents = 0;
    for (const ArchiveRecord& entry : doc.archives.docdata->entries()) {
        if (entry.name.starts_with(diskstampprefix)) continue; // the disk's stamp, no document
        ++documents;
        for (Rect place : places) {
            TextView view("btextview", place, testfont(), entry.name, true, freetype(), doc.archives);
            const int maxwidth = place.right - place.left + 1 - TextView::barroom;
            ASSERT_FALSE(view.lines.empty()) << entry.name;
            for (const std::string& line : view.lines) {
                const std::string shown = trimright(line);
                if (shown.find(' ') == std::string::npos) continue; // one piece may be wider
                EXPECT_LE(freetype().textwidth(view.font, shown), maxwidth) << entry.name << ": " << line;
            }
        }
    }
    EXPECT_GT(documents, 10);
}

TEST(TextViewRealText, PolishLettersAreDrawnInsideTheTextArea)
{
    // "Zażółć gęślą jaźń" in Windows-1250, many times over.
    std::string paragraph;
    for (int i = 0; i < 40; ++i) paragraph += "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1 ";
    DocArchive doc({docentry("pl.txt", paragraph + "\n" + paragraph)});
    const Rect place{40, 92, 413, 323};
    TextView view("btextview", place, testfont(), "pl.txt", true, freetype(), doc.archives);
    ASSERT_TRUE(view.hasbar);
    EXPECT_NE(view.lines[0].find("\xBF\xF3\xB3\xE6"), std::string::npos);

    FrameBuffers frames;
    Frame frame = frames.frame();
    view.bartop = view.barbottom = view.thumbcolor = {0, 0, 0}; // only text shows
    view.paint(frame);
    int ink = 0;
    for (int y = 0; y < frameheight; ++y)
        for (int x = 0; x < framewidth; ++x) {
            if (frames.backbuffer.pixel(x, y) == Color{}) continue;
            ++ink;
            ASSERT_TRUE(x >= place.left && x <= place.right - 15 && y >= place.top && y <= place.bottom - 1)
                << x << ',' << y;
        }
    EXPECT_GT(ink, 5000);
}

} // namespace mirvo
