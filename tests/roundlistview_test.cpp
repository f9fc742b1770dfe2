/*
 * Checks RoundListView, a control that shows a list through a round lens over the skin. buildlens
 * fills the row-major tables srcx and srcy, the disk mask lensmask and the flat-picture buffer
 * lensbuffer for a rectangle, and re-centres the list's lines for the new width. paint renders the
 * flat list into lensbuffer when it changed, softens it, and blends the disk into the back buffer
 * over the skin at the control's alpha. mapx, mapy and inlens take window coordinates, so presses
 * and drags reach the list at the point the disk shows there. The fixture builds a 128 x 128
 * control on one of four small documents.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/roundlistview.h"
#include "frames/framebuffers.h"
#include "frames/rounding.h"
#include "reading_fixtures.h"
#include "mainwindow/skintable.h"
#include "platform/png.h"
#include "platform/fontconfigfaces.h"
#include "portable/text_freetype.h"

namespace mirvo {

namespace {

// Builds n list lines of four quote-separated fields, numbered from 0. For example, entries(2)
// gives lines for Entry 0 and Entry 1, so a selected index names its line directly.
std::string entries(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += "Entry " + std::to_string(i) + "\"info\"Music\"e" + std::to_string(i) + ".txt\n";
    return s;
}

// Holds the documents every test opens by name, including thirty.txt for scrolling, three.txt,
// which needs no bar, centre.txt for centring, and one.txt with a single empty first field.
struct RoundListTest : ::testing::Test {
    RoundListTest()
        : doc({docentry("thirty.txt", entries(30)), docentry("three.txt", entries(3)),
               docentry("centre.txt", "   abc\n\n" + std::string(40, 'w') + "\n"),
               docentry("one.txt", "\"\"\"f.txt\n")})
    {
    }
    DocArchive doc;
    FakeText text;
    // The first skin's place: 128 x 128.
    RoundListView round{"blistview", {484, 130, 611, 257}, testfont(), "thirty.txt", text, doc.archives};
};

// Lens sizes cover square, wider, tiny odd and taller-than-wide rectangles.
struct LensSize {
    int32_t w, h;
};
const LensSize lenssizes[] = {{128, 128}, {124, 106}, {7, 5}, {31, 64}};

} // namespace

TEST_F(RoundListTest, BothMapsMeetTheControlRelativeCoordinatesAtTheBorderAndStayInRange)
{
    for (LensSize s : lenssizes) {
        // Right and bottom are inclusive, so this rectangle is exactly s.w by s.h pixels, placed
        // at 10,20.
        round.buildlens({10, 20, 10 + s.w - 1, 20 + s.h - 1});
        ASSERT_EQ(round.srcx.size(), size_t(s.w * s.h));
        for (int32_t y = 0; y < s.h; ++y) {
            // The outer columns map to themselves, so the lens leaves no seam with the skin beside
            // it.
            EXPECT_EQ(round.srcx[size_t(y * s.w)], 0) << s.w << 'x' << s.h << " row " << y;
            EXPECT_EQ(round.srcx[size_t(y * s.w + s.w - 1)], s.w - 1) << s.w << 'x' << s.h << " row " << y;
        }
        for (int32_t x = 0; x < s.w; ++x) {
            EXPECT_EQ(round.srcy[size_t(x)], 0) << s.w << 'x' << s.h << " column " << x;
            EXPECT_EQ(round.srcy[size_t((s.h - 1) * s.w + x)], s.h - 1) << s.w << 'x' << s.h << " column " << x;
        }
        // Every entry must index inside the flat picture, or paint would read outside lensbuffer.
        for (size_t i = 0; i < round.srcx.size(); ++i) {
            ASSERT_TRUE(round.srcx[i] >= 0 && round.srcx[i] < s.w) << s.w << 'x' << s.h << " at " << i;
            ASSERT_TRUE(round.srcy[i] >= 0 && round.srcy[i] < s.h) << s.w << 'x' << s.h << " at " << i;
        }
        // Outside the rectangle the maps give control-relative points.
        EXPECT_EQ(round.mapx(5, 100), -5);
        // Outside the lens, the maps only subtract the rectangle's corner: 5 - 10 = -5 and 100 -
        // 20 = 80, with no clamping.
        EXPECT_EQ(round.mapy(5, 100), 80);
        EXPECT_EQ(round.mapx(10 + s.w, 20), s.w);
        EXPECT_EQ(round.mapy(10, 20 + s.h), s.h);
    }
}

TEST_F(RoundListTest, TheMiddleRowAndColumnShowTheirOwnSourcePixels)
{
    for (LensSize s : {lenssizes[0], lenssizes[1]}) {
        round.buildlens({0, 0, s.w - 1, s.h - 1});
        // Integer halves: for 124 x 106, the centre is column 62, row 53.
        const int32_t cx = s.w / 2, cy = s.h / 2;
        for (int32_t i = 0; i < s.w; ++i) {
            EXPECT_EQ(round.mapx(i, cy), i) << s.w << 'x' << s.h;
            EXPECT_EQ(round.mapy(i, cy), cy) << s.w << 'x' << s.h;
            EXPECT_TRUE(round.inlens(i, cy));
        }
        for (int32_t y = 0; y < s.h; ++y) {
            EXPECT_EQ(round.mapx(cx, y), cx) << s.w << 'x' << s.h;
            EXPECT_EQ(round.mapy(cx, y), y) << s.w << 'x' << s.h;
            EXPECT_TRUE(round.inlens(cx, y));
        }
        // Away from the middle, the picture is squeezed toward the centre:
        // the pixel half way to the corner shows a source farther out.
        EXPECT_LT(round.mapx(cx / 2, cy / 2), cx / 2);
        EXPECT_LT(round.mapy(cx / 2, cy / 2), cy / 2);
    }
}

TEST_F(RoundListTest, TheDiskTouchesTheMiddleOfEachEdgeLeavesTheCornersAndHasNoHoles)
{
    for (LensSize s : {lenssizes[0], lenssizes[1]}) {
        // The rectangle sits away from the origin to show that inlens takes window coordinates,
        // not lens ones.
        const Rect r{300, 200, 300 + s.w - 1, 200 + s.h - 1};
        round.buildlens(r);
        EXPECT_TRUE(round.inlens(r.left + s.w / 2, r.top));
        EXPECT_TRUE(round.inlens(r.left + s.w / 2, r.bottom));
        EXPECT_TRUE(round.inlens(r.left, r.top + s.h / 2));
        EXPECT_TRUE(round.inlens(r.right, r.top + s.h / 2));
        // Each corner, and a point 5 pixels in from one corner, lies outside the disk for both
        // sizes.
        for (Point p : {Point{r.left, r.top}, Point{r.right, r.top}, Point{r.left, r.bottom}, Point{r.right, r.bottom},
                        Point{r.left + 5, r.top + 5}})
            EXPECT_FALSE(round.inlens(p.x, p.y)) << s.w << 'x' << s.h << " at " << p.x << ',' << p.y;
        EXPECT_FALSE(round.inlens(r.left - 1, r.top + s.h / 2));
        EXPECT_FALSE(round.inlens(r.left + s.w / 2, r.bottom + 1));
        // Each row and each column of the disk is one unbroken run.
        for (int32_t y = 0; y < s.h; ++y) {
            // A run starts at a set pixel whose left neighbour is unset or missing; more than one
            // start means a hole.
            int runs = 0;
            for (int32_t x = 0; x < s.w; ++x)
                if (round.lensmask[size_t(y * s.w + x)] && (x == 0 || !round.lensmask[size_t(y * s.w + x - 1)])) ++runs;
            EXPECT_EQ(runs, 1) << s.w << 'x' << s.h << " row " << y;
        }
        for (int32_t x = 0; x < s.w; ++x) {
            int runs = 0;
            for (int32_t y = 0; y < s.h; ++y)
                if (round.lensmask[size_t(y * s.w + x)] && (y == 0 || !round.lensmask[size_t((y - 1) * s.w + x)]))
                    ++runs;
            EXPECT_EQ(runs, 1) << s.w << 'x' << s.h << " column " << x;
        }
    }
}

TEST_F(RoundListTest, BuildLensCentresTheLinesForTheWidthItIsGiven)
{
    // Two spaces are 8 fake pixels: one leading space for every 8 left over.
    RoundListView c("c", {0, 0, 127, 127}, testfont(), "centre.txt", text, doc.archives);
    const std::vector<std::string>& lines = c.listview->lines;
    EXPECT_EQ(lines[0], std::string(14, ' ') + "abc"); // its own spaces replaced
    EXPECT_EQ(lines[1], std::string(16, ' '));
    EXPECT_EQ(lines[2], std::string(40, 'w')); // wider than the disk
    // Cleared here, so the check below shows that buildlens itself asked for a new render.
    c.listview->redraw = false;
    c.buildlens({0, 0, 63, 63});
    EXPECT_EQ(lines[0], std::string(6, ' ') + "abc");
    EXPECT_EQ(lines[1], std::string(8, ' '));
    EXPECT_TRUE(c.listview->redraw);
}

// Another list on the same disk: centred and from its top as a new disk
// would show it, with the tables it had.
TEST_F(RoundListTest, LoadDocShowsAnotherListOnTheSameTables)
{
    // The scroll and selection are moved first, so the test can see loaddoc reset both.
    round.listview->scrollby(-100);
    round.listview->select(7);
    // Copies are kept to prove that loaddoc leaves the lens tables untouched.
    const std::vector<int16_t> srcx = round.srcx, srcy = round.srcy;
    round.redraw = false;
    EXPECT_TRUE(round.loaddoc("centre.txt"));
    // A control built from scratch on the same rectangle is the reference for what the loaded list
    // should look like.
    RoundListView fresh("c", round.rect, testfont(), "centre.txt", text, doc.archives);
    EXPECT_EQ(round.listview->lines, fresh.listview->lines);
    EXPECT_EQ(round.listview->lines[0], std::string(14, ' ') + "abc");
    EXPECT_EQ(round.listview->scrolly, 0);
    EXPECT_EQ(round.listview->selected, 0);
    EXPECT_EQ(round.srcx, srcx);
    EXPECT_EQ(round.srcy, srcy);
    EXPECT_TRUE(round.redraw);
    round.redraw = false;
    // Reloading the list already shown, or an empty name, returns false and asks for no paint.
    EXPECT_FALSE(round.loaddoc("centre.txt")) << "the list shown";
    EXPECT_FALSE(round.loaddoc(""));
    EXPECT_FALSE(round.redraw);
}

TEST_F(RoundListTest, BuildLensMovesAndResizesEverythingAndKeepsTheListsScrollInRange)
{
    // This rectangle gives a lens of 124 x 106 pixels, down from 128 x 128.
    round.buildlens({472, 34, 595, 139});
    EXPECT_EQ(round.rect, (Rect{472, 34, 595, 139}));
    EXPECT_EQ(round.lenswidth, 124);
    EXPECT_EQ(round.lensheight, 106);
    // The flat picture is one column wider than the lens; the softening test checks that extra
    // column.
    EXPECT_EQ(round.lensbuffer.width, 125);
    EXPECT_EQ(round.lensbuffer.height, 106);
    // The list is placed from the lens's own origin, not from the window.
    EXPECT_EQ(round.listview->rect, (Rect{0, 0, 123, 105}));
    EXPECT_EQ(round.lensmask.size(), 124u * 106u);

    // Thirty lines of 12 pixels make 360 of text, so the furthest scroll is 360 - 106 = 254.
    round.listview->scrollby(-10000); // 360 of text in 106
    EXPECT_EQ(round.listview->scrolly, -254);
    // Growing back to 128 rows clamps the scroll to 360 - 128 = 232, and the thumb stays at the
    // end of its travel.
    round.buildlens({484, 130, 611, 257});
    EXPECT_EQ(round.listview->scrolly, -232);
    EXPECT_EQ(round.listview->thumbpos, round.listview->travel());

    // The bar follows the height the list has now, not the empty one it was
    // made with.
    RoundListView few("few", {484, 130, 611, 257}, testfont(), "three.txt", text, doc.archives);
    // Three lines (36 pixels) fit in 128, so no bar is needed.
    EXPECT_FALSE(few.listview->hasbar);
    EXPECT_TRUE(round.listview->hasbar);
    EXPECT_FALSE(round.listview->eraseback);
}

TEST_F(RoundListTest, APressOnTheDiskSelectsTheLineDrawnThereAndTheCornersHoldNothing)
{
    int presses = 0, clicks = 0;
    // The control sits in a container, so presses arrive through the container's routing as in the
    // program.
    ControlContainer main("main", {0, 0, 639, 479});
    RoundListView* r = main.add(std::make_unique<RoundListView>("blistview", round.rect, testfont(),
                                                                      "thirty.txt", text, doc.archives));
    // Each callback counts through its own owner pointer: onpress gets pressowner and onclick gets
    // owner.
    r->onpress = [](void* n, Control*) { ++*static_cast<int*>(n); };
    r->pressowner = &presses;
    r->onclick = [](void* n, Control*) { ++*static_cast<int*>(n); };
    r->owner = &clicks;

    // A corner of the rectangle: the control is held (and glows) but the
    // list sees nothing.
    EXPECT_FALSE(main.mousedown(486, 132, mbleft));
    EXPECT_TRUE(r->pressed);
    EXPECT_FALSE(r->listview->pressed);
    EXPECT_EQ(presses, 0);
    main.mouseup(486, 132, mbleft);
    // The release still counts as a click of the control, even though the list got nothing.
    EXPECT_EQ(clicks, 1);

    // The centre (64, 64) shows line 5 of the flat list.
    r->redraw = false;
    EXPECT_TRUE(main.mousedown(548, 194, mbleft));
    EXPECT_EQ(r->listview->selected, 5);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(r->pressed);
    EXPECT_TRUE(r->redraw);
    main.mouseup(548, 194, mbleft);
    EXPECT_FALSE(r->pressed);
    EXPECT_FALSE(r->listview->pressed);
    EXPECT_EQ(clicks, 2);

    // Above the centre, on the middle column: rows map to themselves.
    r->listview->setscroll({0, -30});
    // Row 10 on the middle column maps to itself. With a scroll of -30, that is list row 40, and
    // 40 / 12 = 3.
    main.mousedown(548, 130 + 10, mbleft);
    EXPECT_EQ(r->listview->selected, 3); // (10 + 30) / 12
}

TEST_F(RoundListTest, HoverCountsOnlyOnTheDisk)
{
    // The point 486,132 is in a corner of the rectangle, 548,194 is the centre, and 700,194 is
    // past the right edge.
    round.mousemove(486, 132); // a corner
    EXPECT_FALSE(round.hover);
    round.mousemove(548, 194);
    EXPECT_TRUE(round.hover);
    round.mousemove(700, 194);
    EXPECT_FALSE(round.hover);
}

TEST_F(RoundListTest, ADragThatStartedOnTheDiskScrollsTheListWhereverThePointerGoes)
{
    // The grab is at list y 64; later moves scroll by how far the mapped point moved from there.
    ASSERT_TRUE(round.mousedown(548, 194, mbleft)); // list point (64, 64)
    round.redraw = false;
    // The pointer moves 14 up on the middle column, so the mapped y is 50 and the scroll becomes
    // 50 - 64 = -14.
    round.mousemove(548, 180); // on the middle column rows map to themselves
    EXPECT_EQ(round.listview->scrolly, -14);
    EXPECT_TRUE(round.redraw);
    // At y 100, the pointer is 30 above the top at 130. The map gives -30 with no clamping, so the
    // scroll is -30 - 64 = -94.
    round.mousemove(548, 100); // above the rectangle: list row -30
    EXPECT_EQ(round.listview->scrolly, -30 - 64);
    // At y 104 the mapped y is -26, so the scroll is -26 - 64 = -90.
    round.mousemove(548, 104);
    EXPECT_EQ(round.listview->scrolly, -90);
    round.mouseup(548, 104, mbleft);
    // After the release, moves no longer scroll.
    round.mousemove(548, 50);
    EXPECT_EQ(round.listview->scrolly, -90);
}

TEST_F(RoundListTest, UpdateGlowsAndGlidesTheList)
{
    // The first call gives the later one a starting point; the second comes 0.02 after it.
    round.update(1.0f);
    round.listview->select(20);
    round.listview->follow = true;
    round.redraw = false;
    round.listview->redraw = false;
    round.alpha = 96; // dim and not hovered: the glow alone would not ask for a paint
    round.update(1.02f);
    EXPECT_LT(round.listview->scrolly, 0);
    EXPECT_TRUE(round.redraw);
}

// A flat picture of one selected, empty line in a 5 x 12 list: the bar in
// the text colour covers columns 0..3 and rows 0..10; the rest is selcolor.
TEST_F(RoundListTest, TheFlatPictureIsSoftenedInPlaceFromTheLeftAndAbove)
{
    // The control is 5 x 12 at the origin, drawn in the font colour 200,100,0.
    RoundListView r("r", {0, 0, 4, 11}, testfont({200, 100, 0}), "one.txt", text, doc.archives);
    r.listview->selcolor = {40, 80, 120};
    // With no bar, the selection colour fills the whole 5-pixel width.
    ASSERT_FALSE(r.listview->hasbar);
    FrameBuffers frames;
    Frame frame = frames.frame();
    r.paint(frame);
    const Bitmap& flat = r.lensbuffer;
    const Color f{200, 100, 0}, s{40, 80, 120};
    EXPECT_EQ(flat.pixel(1, 9), f);
    // Row 10 has selcolor below it: (3f + s) / 4, then its right neighbour
    // takes that softened value from the left.
    EXPECT_EQ(flat.pixel(1, 10), (Color{160, 95, 30}));
    // The same formula, using the already softened left neighbour 160,95,30, gives (160 + 400 +
    // 40) / 4 = 150, 375 / 4 = 93 and 150 / 4 = 37.
    EXPECT_EQ(flat.pixel(2, 10), (Color{150, 93, 37}));
    // Kept: the first column, the last two, the spare one, the outer rows.
    EXPECT_EQ(flat.pixel(0, 10), f);
    EXPECT_EQ(flat.pixel(3, 10), f);
    // Column 4 is the lens's last column, and column 5 is lensbuffer's extra column.
    EXPECT_EQ(flat.pixel(4, 10), s);
    EXPECT_EQ(flat.pixel(5, 10), s);
    EXPECT_EQ(flat.pixel(2, 11), s);
    EXPECT_EQ(flat.pixel(2, 0), f);
}

TEST_F(RoundListTest, PaintBlendsTheDiskOverTheSkinAndRendersTheListOnlyWhenItChanged)
{
    FrameBuffers frames;
    // The skin and back buffers get different fills, so pixels off the disk must keep 33 and
    // blends must start from 100.
    std::fill(frames.skinbuffer.pixels.begin(), frames.skinbuffer.pixels.end(), uint8_t(100));
    std::fill(frames.backbuffer.pixels.begin(), frames.backbuffer.pixels.end(), uint8_t(33));
    Frame frame = frames.frame();
    round.paint(frame);
    // The first paint renders the list and clears its redraw flag.
    EXPECT_FALSE(round.listview->redraw);

    // The glow alone: the same flat picture blended again, from the skin.
    text.calls.clear();
    for (int32_t alpha : {96, 255}) {
        round.alpha = alpha;
        round.paint(frame);
        const Rect& r = round.rect;
        // The loop goes one pixel beyond each side of the rectangle to show that nothing outside
        // it is written.
        for (int y = r.top - 1; y <= r.bottom + 1; ++y)
            for (int x = r.left - 1; x <= r.right + 1; ++x) {
                Color want{33, 33, 33};
                if (round.inlens(x, y)) {
                    const Color s = round.lensbuffer.pixel(round.mapx(x, y), round.mapy(x, y));
                    // Each disk pixel is the skin value blended with the flat-picture pixel the
                    // maps point at, at the control's alpha.
                    want = {blendbyte(100, s.r, alpha), blendbyte(100, s.g, alpha), blendbyte(100, s.b, alpha)};
                }
                ASSERT_EQ(frames.backbuffer.pixel(x, y), want) << x << ',' << y << " at " << alpha;
            }
    }
    EXPECT_TRUE(text.calls.empty());
    // The centre colour is saved before the selection changes, for comparison below.
    const Color centre = frames.backbuffer.pixel(548, 194);

    // A new selection: the list is rendered again (the centre shows line 5,
    // now the inverted one).
    round.listview->select(5);
    round.paint(frame);
    EXPECT_FALSE(text.calls.empty());
    EXPECT_NE(frames.backbuffer.pixel(548, 194), centre);
}

TEST_F(RoundListTest, OddOrMissingDocumentsGiveAWorkingDisk)
{
    // The lines are about a million characters each, including one made only of spaces; there is
    // also an empty document, and below, a name the archive lacks.
    DocArchive odd({docentry("huge.txt", "Huge\"i\"j\"" + std::string(1 << 20, 'x') + "\n" +
                                             std::string(1 << 20, ' ') + "\n" + std::string(1 << 20, 'y') + "\n"),
                    docentry("empty.txt", "")});
    FrameBuffers frames;
    Frame frame = frames.frame();
    for (const char* name : {"huge.txt", "empty.txt", "missing.txt"}) {
        RoundListView r("r", {484, 130, 611, 257}, testfont(), name, text, odd.archives);
        r.paint(frame);
        // Press, drag, release and update run on each odd document; the test passes if nothing
        // fails and items still match lines.
        r.mousedown(548, 194, mbleft);
        r.mousemove(548, 150);
        r.mouseup(548, 150, mbleft);
        r.update(1.0f);
        EXPECT_EQ(r.listview->items.size(), r.listview->lines.size()) << name;
    }
    RoundListView missing("r", {484, 130, 611, 257}, testfont(), "missing.txt", text, odd.archives);
    // A missing document yields a message line instead of an empty list.
    EXPECT_NE(missing.listview->lines[0].find("File [missing.txt] doesn't exist in [DOC.DAT]!"), std::string::npos);
}

// ---- a look at the real thing ----

namespace {

// Part of a frame enlarged, to see single pixels.
Bitmap zoomed(const Bitmap& from, Rect r, int factor)
{
    // Each source pixel becomes a factor × factor block. Three bytes are copied for each pixel.
    Bitmap z((r.right - r.left + 1) * factor, (r.bottom - r.top + 1) * factor);
    for (int y = 0; y < z.height; ++y)
        for (int x = 0; x < z.width; ++x) {
            const uint8_t* s = from.at(r.left + x / factor, r.top + y / factor);
            std::copy(s, s + 3, z.at(x, y));
        }
    return z;
}

} // namespace

// Not a check: paints the reading controls with the disk's skins, documents
// and colours into PNGs to look at (in $MIRVO_LOOK_DIR, else /tmp). Run with
// --gtest_also_run_disabled_tests --gtest_filter='ReadingLook.*'.
TEST(ReadingLook, DISABLED_PaintsTheControlsOnBothSkinsIntoPngs)
{
    DocArchive doc(MIRVO_BUILD_DIR "/doc.dat");
    Archive gfx(MIRVO_BUILD_DIR "/gfx.dat");
    FreeTypeTextRenderer text{fontconfigfaces()};
    const char* dir = std::getenv("MIRVO_LOOK_DIR");
    const std::string folder = dir ? dir : "/tmp";
    // Two skins, with two shots each, give four pictures.
    for (int n = 0; n < 2; ++n) {
        const SkinValues& skin = skintable[n];
        Font font = testfont(skin.textcolor);
        Font panelfont = testfont(skin.panellistcolor);
        for (int shot = 0; shot < 2; ++shot) {
            FrameBuffers frames;
            auto picture = gfx.find(skin.background);
            ASSERT_TRUE(picture);
            frames.initbuffers(*picture);
            Frame frame = frames.frame();

            // Shot 0 shows slownik.txt scrolled 40 pixels, and shot 1 shows help.txt from its top.
            TextView view("btextview", skin.textview, font, shot ? "help.txt" : "slownik.txt", true, text, doc.archives);
            view.thumbcolor = skin.thumbcolor;
            view.bartop = skin.bartop;
            view.barbottom = skin.barbottom;
            view.scrollby(shot ? 0 : -40);
            view.paint(frame);

            RoundListView round("blistview", skin.listview, font, "lista2.txt", text, doc.archives);
            // The list takes the text view's thumb colour for both its thumb and its selection.
            round.listview->thumbcolor = round.listview->selcolor = view.thumbcolor;
            round.listview->bartop = view.bartop;
            round.listview->barbottom = view.barbottom;
            round.listview->select(shot ? 9 : 2);
            // The disk is fully opaque in shot 0 and dim at 96 in shot 1.
            round.alpha = shot ? 96 : 255;
            round.paint(frame);

            const Rect m = skin.monitor;
            // The monitor area shows the setup switches in shot 0 and the music list in shot 1.
            if (shot == 0) {
                panelfont.size = 10;
                SwitchListView setup("bsetupview", m, panelfont, "setup.txt", text, doc.archives);
                setup.states = {1, 0, 1, 0, 1};
                setup.paint(frame);
            } else {
                // The music list is inset from the monitor: 6 on the left, 27 from the top and 8
                // on the right.
                ListView music("bmusiclist", {m.left + 6, m.top + 27, m.right - 8, m.bottom}, panelfont, "music.txt",
                                  text, doc.archives);
                music.select(2);
                music.paint(frame);
            }
            const std::string path = folder + "/reading-skin" + std::to_string(n) + "-" + std::to_string(shot) + ".png";
            EXPECT_TRUE(savepng(frames.backbuffer, path)) << path;
            // The zoom covers the list view with a 4-pixel margin, down to 4 below the monitor's
            // bottom.
            const Rect around{skin.listview.left - 4, skin.listview.top - 4, skin.listview.right + 4, m.bottom + 4};
            EXPECT_TRUE(savepng(zoomed(frames.backbuffer, around, 3), path.substr(0, path.size() - 4) + "-zoom.png"));
        }
    }
}

} // namespace mirvo
