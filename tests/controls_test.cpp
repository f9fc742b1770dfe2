/*
 * Tests the geometry helpers, ControlContainer's passing of mouse, update and paint calls to its
 * children, erasecontrol, AlphaControl's glow timing and Button's picture blending. Container
 * tests add Probe children that log every call they receive into one shared vector, so the order
 * of the log entries is what gets asserted. Frame-based tests share a fresh FrameBuffers: painting
 * writes its back buffer and records half-open areas in its dirty list, which the fixture exposes
 * through references. Event handlers are plain function pointers that receive an owner pointer,
 * which the tests set to the log, a counter or the fixture itself.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "archives/archives.h"
#include "controls/alphacontrol.h"
#include "controls/button.h"
#include "controls/control.h"
#include "frames/framebuffers.h"

namespace mirvo {

namespace {

// A control that writes what reaches it into a shared log.
struct Probe : Control {
    // The probe holds the log by reference, so the vector must outlive it; ContainerTest owns
    // both.
    Probe(std::string name, Rect rect, std::vector<std::string>& log) : Control(std::move(name), rect), log(log) {}
    void update(float) override { log.push_back(name + ".update"); }
    // Each override logs first and then calls Control's version, so the press, hover and redraw
    // behaviour under test still runs.
    bool mousedown(int32_t x, int32_t y, MouseButton button) override
    {
        log.push_back(name + ".down");
        return Control::mousedown(x, y, button);
    }
    void mouseup(int32_t x, int32_t y, MouseButton button) override
    {
        log.push_back(name + ".up");
        Control::mouseup(x, y, button);
    }
    void mousemove(int32_t x, int32_t y) override
    {
        log.push_back(name + ".move");
        Control::mousemove(x, y);
    }
    void paint(Frame& frame) override
    {
        log.push_back(name + ".paint");
        Control::paint(frame);
    }
    std::vector<std::string>& log;
};

// Has the onpress signature. owner is whatever pressowner was set to, here always the log vector.
void logpress(void* owner, Control* sender)
{
    static_cast<std::vector<std::string>*>(owner)->push_back(sender->name + ".onpress");
}

// The frame the controls paint into, fresh for every test. Controls made here
// have no archive to read pictures from.
struct ControlFrameFixture : ::testing::Test {
    // Copies only the first dirtycount entries of the fixed dirtyrects array, so only the areas
    // actually recorded are compared.
    std::vector<Area> dirty() const { return {dirtylist.dirtyrects, dirtylist.dirtyrects + dirtylist.dirtycount}; }

    // Buttons built against this find no pictures and stay empty.
    Archives noarchives; // none open
    FrameBuffers frames;
    // These references and frame bind to members of frames, so they must stay declared after it,
    // because members are initialised in declaration order.
    Bitmap& backbuffer = frames.backbuffer;
    Bitmap& skinbuffer = frames.skinbuffer;
    DirtyList& dirtylist = frames.dirtylist;
    Frame frame = frames.frame();
};

struct ContainerTest : ControlFrameFixture {
    Probe* probe(const std::string& name, Rect rect)
    {
        // add returns a raw pointer to the child while the container keeps ownership of it.
        Probe* p = main.add(std::make_unique<Probe>(name, rect, log));
        p->onpress = logpress;
        p->pressowner = &log;
        return p;
    }
    // Spans the whole 640 by 480 frame; right and bottom are inclusive, so 639 and 479.
    ControlContainer main{"main", {0, 0, 639, 479}};
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

} // namespace

// Rectangles given with swapped corners still contain their edges, and a one-pixel rectangle such
// as {3,3,3,3} contains only (3, 3).
TEST(Geometry, PtInRectTakesAllFourEdgesAndCornersInAnyOrder)
{
    struct Case {
        Point p;
        Rect r;
        bool inside;
    } cases[] = {
        {{0, 0}, {10, 10, 0, 0}, true},   {{10, 10}, {10, 10, 0, 0}, true}, {{10, 0}, {0, 10, 10, 0}, true},
        {{11, 5}, {10, 10, 0, 0}, false}, {{5, -1}, {0, 0, 10, 10}, false}, {{3, 3}, {3, 3, 3, 3}, true},
        {{4, 3}, {3, 3, 3, 3}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ptinrect(c.p, c.r), c.inside) << c.p.x << ',' << c.p.y << " in " << c.r.left << ',' << c.r.top
                                                << ',' << c.r.right << ',' << c.r.bottom;
}

// Handing one kind where the other is meant must not compile: only the two
// conversions lead from one to the other, and they keep the same pixels.
static_assert(!std::is_convertible_v<Rect, Area> && !std::is_convertible_v<Area, Rect>);
// Only the named functions exclusive and inclusive convert between the two kinds; neither implicit
// conversion nor direct construction compiles.
static_assert(!std::is_constructible_v<Area, Rect> && !std::is_constructible_v<Rect, Area>);

TEST(Geometry, AnAreaCoversExactlyTheRectanglesPixels)
{
    for (const Rect r : {Rect{3, 4, 3, 4}, Rect{-2, 0, 5, 1}, Rect{0, 0, 639, 479}}) {
        // exclusive adds one to right and bottom, so {3,4,3,4} becomes {3,4,4,5}. The loop below
        // also checks one pixel beyond every edge.
        const Area a = exclusive(r);
        EXPECT_EQ(inclusive(a), r);
        for (int y = r.top - 1; y <= r.bottom + 1; ++y)
            for (int x = r.left - 1; x <= r.right + 1; ++x)
                ASSERT_EQ(x >= a.left && x < a.right && y >= a.top && y < a.bottom, ptinrect({x, y}, r))
                    << x << ',' << y;
    }
}

TEST_F(ContainerTest, APressReachesEveryVisibleChildAndEachHitRaisesItsEventInOrder)
{
    probe("a", {0, 0, 50, 50});
    probe("hidden", {0, 0, 50, 50})->visible = false;
    probe("b", {20, 20, 80, 80});
    probe("far", {300, 300, 310, 310});
    // At (30, 30) both a and b are hit and each raises onpress in list order. far is not hit but
    // still gets mousedown, and hidden gets nothing.
    EXPECT_TRUE(main.mousedown(30, 30, mbleft));
    EXPECT_EQ(log, (Log{"a.down", "a.onpress", "b.down", "b.onpress", "far.down"}));
    EXPECT_TRUE(main.find<Probe>("a")->pressed);
    EXPECT_FALSE(main.find<Probe>("hidden")->pressed);
    EXPECT_FALSE(main.find<Probe>("far")->pressed);

    log.clear();
    // A press on the background still reaches every visible child, presses none of them and
    // returns false.
    EXPECT_FALSE(main.mousedown(200, 200, mbmiddle)); // background
    EXPECT_EQ(log, (Log{"a.down", "b.down", "far.down"}));
}

TEST_F(ContainerTest, ARightPressReachesNobodyButTheReleaseReachesEveryVisibleChild)
{
    probe("a", {0, 0, 50, 50});
    probe("hidden", {0, 0, 50, 50})->visible = false;
    // A right press reaches no child and returns false, but the right release and the move still
    // reach the visible child, and the move sets hover.
    EXPECT_FALSE(main.mousedown(10, 10, mbright));
    EXPECT_TRUE(log.empty());
    main.mouseup(10, 10, mbright);
    main.mousemove(10, 10);
    EXPECT_EQ(log, (Log{"a.up", "a.move"}));
    EXPECT_TRUE(main.find<Probe>("a")->hover);
}

TEST_F(ContainerTest, AReleaseAnywhereAfterAPressIsAClick)
{
    Probe* a = probe("a", {0, 0, 50, 50});
    a->onclick = [](void* owner, Control* sender) {
        static_cast<Log*>(owner)->push_back(sender->name + ".onclick");
    };
    a->owner = &log;
    // A release with no press before it only logs up. The release at (400, 400) after a press is a
    // click, and the final release finds the press already used up.
    main.mouseup(10, 10, mbleft); // no press before: no click
    main.mousedown(10, 10, mbleft);
    main.mouseup(400, 400, mbleft);
    main.mouseup(10, 10, mbleft); // the press is used up
    EXPECT_EQ(log, (Log{"a.up", "a.down", "a.onpress", "a.up", "a.onclick", "a.up"}));
    EXPECT_FALSE(a->pressed);
}

TEST_F(ContainerTest, HiddenChildrenKeepAnimatingButAreNeitherHitNorPainted)
{
    probe("shown", {0, 0, 9, 9});
    probe("hidden", {0, 0, 9, 9})->visible = false;
    // Update reaches hidden children too, but paint reaches only visible ones. Rect {0,0,9,9} is
    // recorded as area {0,0,10,10}.
    main.update(1.0f);
    main.paint(frame);
    EXPECT_EQ(log, (Log{"shown.update", "hidden.update", "shown.paint"}));
    EXPECT_EQ(dirty(), (std::vector<Area>{{0, 0, 10, 10}}));
}

TEST_F(ContainerTest, PaintDrawsOnlyWhatAsksForItUnlessTheContainerForcesAll)
{
    Probe* a = probe("a", {10, 20, 29, 39});
    Probe* b = probe("b", {100, 100, 100, 100});
    // New controls, the container included, start with redraw set, so the first paint draws every
    // child.
    main.paint(frame); // everything starts with redraw set
    EXPECT_EQ(log, (Log{"a.paint", "b.paint"}));
    // The dirty list excludes right and bottom: the last column and row count.
    EXPECT_EQ(dirty(), (std::vector<Area>{{10, 20, 30, 40}, {100, 100, 101, 101}}));
    EXPECT_FALSE(main.redraw);
    EXPECT_FALSE(a->redraw);

    log.clear();
    // Resetting dirtycount by hand empties the dirty list between paints.
    dirtylist.dirtycount = 0;
    main.paint(frame);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(dirtylist.dirtycount, 0);

    b->redraw = true;
    main.paint(frame);
    EXPECT_EQ(log, (Log{"b.paint"}));

    log.clear();
    // Setting the container's redraw forces every child to paint, and paint clears it again.
    main.redraw = true;
    main.paint(frame);
    EXPECT_EQ(log, (Log{"a.paint", "b.paint"}));
    EXPECT_FALSE(main.redraw);
}

// Handlers raised inside the press loop change the very list it walks.
TEST_F(ContainerTest, ThePressLoopGoesOnAgainstTheChangedList)
{
    struct Case {
        const char* what;
        void (*onpress)(void*, Control*);
        Log expected;
    } cases[] = {
        {"a child appended meanwhile is still visited",
         [](void* owner, Control*) {
             // The new child at {0,0,5,5} covers (5, 5), so once it is visited it is also hit and
             // raises its own onpress.
             auto* t = static_cast<ContainerTest*>(owner);
             t->probe("late", {0, 0, 5, 5});
         },
         {"a.down", "b.down", "c.down", "late.down", "late.onpress"}},
        {"a later child removed is not visited",
         [](void* owner, Control*) { static_cast<ContainerTest*>(owner)->main.remove(2); },
         {"a.down", "b.down"}},
        {"removing at the current index passes over the child that moves in",
         [](void* owner, Control*) { static_cast<ContainerTest*>(owner)->main.remove(1); },
         {"a.down", "b.down"}},
        {"removing below the current index passes over the next child",
         [](void* owner, Control*) { static_cast<ContainerTest*>(owner)->main.remove(0); },
         {"a.down", "b.down"}},
    };
    for (const Case& c : cases) {
        // Clearing children directly starts each case with a, b and c at indexes 0, 1 and 2. Only
        // b, at {0,0,10,10}, is hit at (5, 5).
        main.children.clear();
        probe("a", {50, 50, 60, 60});
        Probe* b = probe("b", {0, 0, 10, 10});
        probe("c", {50, 50, 60, 60});
        b->onpress = c.onpress;
        // The handlers need the fixture itself, to add and remove children.
        b->pressowner = this;
        log.clear();
        main.mousedown(5, 5, mbleft);
        EXPECT_EQ(log, c.expected) << c.what;
    }
}

TEST_F(ContainerTest, ClickHandlersMayRemoveChildrenDuringTheReleaseLoop)
{
    Probe* a = probe("a", {0, 0, 10, 10});
    probe("b", {0, 0, 10, 10});
    // Removing index 1 during the release loop takes b away before it is reached, so only a logs
    // up and one child is left.
    a->onclick = [](void* owner, Control*) { static_cast<ContainerTest*>(owner)->main.remove(1); };
    a->owner = this;
    main.mousedown(5, 5, mbleft);
    log.clear();
    main.mouseup(5, 5, mbleft);
    EXPECT_EQ(log, (Log{"a.up"}));
    EXPECT_EQ(main.count(), 1);
}

TEST_F(ContainerTest, LookupsReportAbsenceAndTheTypedOneChecksTheClass)
{
    probe("x", {0, 0, 1, 1});
    // Duplicate names are allowed; indexof returns the first match and is case-sensitive, as the
    // next two checks show.
    probe("dup", {0, 0, 1, 1});
    probe("dup", {5, 5, 6, 6});
    main.add(std::make_unique<AlphaControl>("glow", Rect{0, 0, 1, 1}));
    EXPECT_EQ(main.indexof("dup"), 1);
    EXPECT_EQ(main.indexof("Dup"), -1);
    EXPECT_EQ(main.indexof("none"), -1);
    EXPECT_EQ(main.getcontrol(2)->rect.left, 5);
    // getcontrol throws out_of_range past either end, while remove silently ignores -1 and
    // count().
    EXPECT_THROW(main.getcontrol(4), std::out_of_range);
    EXPECT_THROW(main.getcontrol(-1), std::out_of_range);

    // find checks the dynamic class: glow is an AlphaControl and so also a Control, but it is
    // neither a Button nor a Probe.
    EXPECT_NE(main.find<AlphaControl>("glow"), nullptr);
    EXPECT_NE(main.find<Control>("glow"), nullptr);
    EXPECT_EQ(main.find<Button>("glow"), nullptr); // another class
    EXPECT_EQ(main.find<Probe>("glow"), nullptr);
    EXPECT_EQ(main.find<Probe>("none"), nullptr);

    main.remove(-1);
    main.remove(main.count());
    EXPECT_EQ(main.count(), 4);
    main.remove(0);
    EXPECT_EQ(main.count(), 3);
    // Removing index 0 shifts every later child down by one.
    EXPECT_EQ(main.indexof("dup"), 0);
    EXPECT_EQ(main.indexof("x"), -1);
}

TEST_F(ControlFrameFixture, EraseControlRestoresTheSkinOneRowTallerAndMarksIt)
{
    // A varying byte pattern, so a pixel copied from the wrong place in the skin would not match.
    for (size_t i = 0; i < skinbuffer.pixels.size(); ++i) skinbuffer.pixels[i] = uint8_t(i * 7 + 1);
    std::fill(backbuffer.pixels.begin(), backbuffer.pixels.end(), uint8_t(0));
    // For rect {494,283,604,376}, rows 283 to 377 are copied from the skin, one row past the
    // bottom, and the marked area is {494,283,605,378}.
    erasecontrol(frame, Control("bmonitor", {494, 283, 604, 376}));
    for (int y = 280; y < 381; ++y) {
        for (int x = 490; x < 610; ++x) {
            const bool inside = x >= 494 && x <= 604 && y >= 283 && y <= 377;
            ASSERT_EQ(backbuffer.pixel(x, y), inside ? skinbuffer.pixel(x, y) : Color{}) << x << ',' << y;
        }
    }
    EXPECT_EQ(dirty(), (std::vector<Area>{{494, 283, 605, 378}}));
}

// A control sized from a large picture may reach past the frame: only the
// frame's own pixels are written.
TEST_F(ControlFrameFixture, EraseControlStaysInsideTheFrame)
{
    for (size_t i = 0; i < skinbuffer.pixels.size(); ++i) skinbuffer.pixels[i] = uint8_t(i * 7 + 1);
    // One rectangle runs past the bottom-right corner, one past the top-left, and one lies wholly
    // outside, where nothing may be written.
    for (Rect r : {Rect{600, 450, 900, 700}, Rect{-50, -20, 10, 5}, Rect{700, 500, 800, 600}}) {
        std::fill(backbuffer.pixels.begin(), backbuffer.pixels.end(), uint8_t(0));
        erasecontrol(frame, Control("big", r));
        for (int y = 0; y < frameheight; ++y)
            for (int x = 0; x < framewidth; ++x) {
                const bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom + 1;
                ASSERT_EQ(backbuffer.pixel(x, y), inside ? skinbuffer.pixel(x, y) : Color{}) << x << ',' << y;
            }
    }
}

// ---- the glow ----

TEST(AlphaControl, TheFirstUpdateStartsTheClockAndTheSecondDims)
{
    AlphaControl c("c", {0, 0, 9, 9});
    c.redraw = false;
    // The first update only records lasttime: alpha stays at its starting 128 and no redraw is
    // asked for.
    c.update(1.0f);
    EXPECT_EQ(c.alpha, 128);
    EXPECT_EQ(c.lasttime, 1.0f);
    EXPECT_FALSE(c.redraw);
    c.update(1.02f);
    // After 0.02 s without hover, alpha falls by 2 and a redraw is requested.
    EXPECT_EQ(c.alpha, 126);
    EXPECT_TRUE(c.redraw);
}

TEST(AlphaControl, StepsByTheElapsedTimeAndStopsAtTheLimits)
{
    struct Case {
        int32_t alpha;
        bool hover, pressed;
        float dt;
        int32_t expected;
        bool redraw;
    } cases[] = {
        {96, true, false, 0.02f, 102, true},   // 6.36 up
        {96, false, true, 0.02f, 102, true},   // a press brightens too
        {96, true, false, 0.03f, 106, true},   // 9.54 rounds up
        {200, false, false, 0.035f, 196, true}, // 3.71 rounds up
        {250, true, false, 0.02f, 255, true},  // capped
        {255, true, false, 0.02f, 255, false}, // full: nothing more to draw
        {200, false, false, 0.02f, 198, true}, // 2.12 down
        {97, false, false, 0.02f, 96, true},   // floored
        {96, false, false, 0.02f, 96, false},
        {128, false, false, 0.0f, 128, true},  // a zero step still redraws
        {100, true, false, 0.5f, 255, true},
        {255, false, false, 1.5f, 96, true},
    };
    for (const Case& c : cases) {
        AlphaControl a("a", {0, 0, 9, 9});
        a.alpha = c.alpha;
        a.hover = c.hover;
        a.pressed = c.pressed;
        // A fixed lasttime makes the elapsed time of each case its own dt.
        a.lasttime = 2.0f;
        a.redraw = false;
        a.update(2.0f + c.dt);
        EXPECT_EQ(a.alpha, c.expected) << "from " << c.alpha << " over " << c.dt;
        EXPECT_EQ(a.redraw, c.redraw) << "from " << c.alpha << " over " << c.dt;
    }
}

TEST(AlphaControl, HoveringReachesExactlyFullThenLeavingSinksToExactlyTheFloor)
{
    AlphaControl a("a", {0, 0, 9, 9});
    float t = 10.0f;
    a.update(t);
    a.hover = true;
    // 30 steps of 0.02 s (0.6 s) are more than enough to climb 127; the further update at 255 must
    // not request a redraw.
    for (int i = 0; i < 30; ++i) a.update(t += 0.02f);
    EXPECT_EQ(a.alpha, 255);
    a.redraw = false;
    a.update(t += 0.02f);
    EXPECT_FALSE(a.redraw);

    a.hover = false;
    // 85 steps (1.7 s) go past the 159 needed to sink from 255, and the floor holds at exactly 96.
    for (int i = 0; i < 85; ++i) a.update(t += 0.02f);
    EXPECT_EQ(a.alpha, 96);
    a.redraw = false;
    a.update(t += 0.02f);
    EXPECT_FALSE(a.redraw);
    EXPECT_EQ(a.alpha, 96);
}

// ---- buttons ----

namespace {

// Every byte gets the same value, so each pixel reads as the grey {v,v,v}.
Bitmap solid(int w, int h, uint8_t value)
{
    Bitmap b(w, h);
    std::fill(b.pixels.begin(), b.pixels.end(), value);
    return b;
}

// With no pictures the rect is {100,50,99,49}: right is below left, so it is empty.
struct ButtonTest : ControlFrameFixture {
    // A button at (100, 50) with no pictures from the archive.
    Button button{"b", {100, 50}, "down.jpg", "up.jpg", noarchives};
};

} // namespace

TEST_F(ButtonTest, WithoutAnyPictureItIsEmptyUnhittableAndPaintsNothing)
{
    EXPECT_FALSE(button.upimage);
    EXPECT_FALSE(button.downimage);
    EXPECT_EQ(button.rect, (Rect{100, 50, 99, 49}));
    // Neither the top-left corner nor the pixel before it hits an empty button.
    EXPECT_FALSE(button.mousedown(100, 50, mbleft));
    EXPECT_FALSE(button.mousedown(99, 49, mbleft));
    std::fill(backbuffer.pixels.begin(), backbuffer.pixels.end(), uint8_t(7));
    button.paint(frame);
    EXPECT_EQ(backbuffer.pixels, solid(640, 480, 7).pixels);
}

TEST_F(ButtonTest, BlendsFromTheSkinByTheLevel)
{
    // The expected values agree with skin + ((picture − skin) × alpha >> 8) using an arithmetic
    // shift: 10 + (190×254 >> 8) = 198 and 200 + (−190×254 >> 8) = 11. At 255 the picture itself
    // appears, 200 rather than the 199 that formula gives.
    struct Case {
        uint8_t skin, picture;
        int32_t alpha;
        uint8_t expected;
    } cases[] = {
        {255, 0, 96, 159},  {0, 255, 96, 95},   {10, 200, 254, 198}, {200, 10, 254, 11},
        {200, 10, 255, 10}, {10, 200, 255, 200}, {77, 77, 128, 77},
    };
    for (const Case& c : cases) {
        skinbuffer = solid(640, 480, c.skin);
        std::fill(backbuffer.pixels.begin(), backbuffer.pixels.end(), uint8_t(33)); // must not show through
        // The first argument is the down picture. The button is not pressed, so the up picture,
        // c.picture, is blended.
        button.setpictures(solid(4, 3, 0), solid(4, 3, c.picture));
        button.alpha = c.alpha;
        button.paint(frame);
        // Checks a one-pixel margin around the 4 by 3 button, which must keep the 33 fill.
        for (int y = 49; y <= 53; ++y) {
            for (int x = 99; x <= 104; ++x) {
                const bool inside = x >= 100 && x <= 103 && y >= 50 && y <= 52;
                const uint8_t want = inside ? c.expected : 33;
                ASSERT_EQ(backbuffer.pixel(x, y), (Color{want, want, want}))
                    << int(c.picture) << " over " << int(c.skin) << " at " << c.alpha << ", " << x << ',' << y;
            }
        }
    }
}

TEST_F(ButtonTest, APressShowsTheDownPictureUntilTheReleaseWhereverItLands)
{
    int clicks = 0;
    button.onclick = [](void* owner, Control*) { ++*static_cast<int*>(owner); };
    button.owner = &clicks;
    button.setpictures(solid(10, 10, 20), solid(10, 10, 220));
    button.alpha = 255;
    // The rect is sized from the 10 by 10 pictures.
    EXPECT_EQ(button.rect, (Rect{100, 50, 109, 59}));

    button.redraw = false;
    // (110, 50) is one column past the right edge: no press and no redraw.
    EXPECT_FALSE(button.mousedown(110, 50, mbleft));
    EXPECT_FALSE(button.redraw);
    EXPECT_TRUE(button.mousedown(109, 59, mbleft));
    EXPECT_TRUE(button.redraw);
    button.paint(frame);
    EXPECT_EQ(backbuffer.pixel(105, 55), (Color{20, 20, 20}));

    // A release far from the button still counts as one click and brings back the up picture.
    button.mouseup(300, 300, mbleft);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button.redraw);
    button.paint(frame);
    EXPECT_EQ(backbuffer.pixel(105, 55), (Color{220, 220, 220}));
    button.mouseup(105, 55, mbleft);
    // The press was used up, so a second release, even on the button, adds no click.
    EXPECT_EQ(clicks, 1);
}

// Each picture is read only within itself and within the button.
TEST_F(ButtonTest, PicturesOfOtherSizesOrMissingOnesAreDrawnOnlyWhereTheyHavePixels)
{
    // The rect follows the up picture when there is one and the down picture otherwise. Painting
    // is clipped to both the picture and the rect, and a missing picture for the current state
    // paints nothing.
    struct Case {
        const char* what;
        std::optional<Bitmap> down, up;
        bool pressed;
        int32_t alpha;
        Rect size;    // the button's rectangle
        // {1,1,0,0} marks "nothing painted".
        Rect painted; // inclusive; empty when right < left
    } cases[] = {
        {"smaller down picture", solid(4, 2, 9), solid(8, 6, 200), true, 255, {100, 50, 107, 55}, {100, 50, 103, 51}},
        {"smaller down picture, blended", solid(4, 2, 9), solid(8, 6, 200), true, 96, {100, 50, 107, 55},
         {100, 50, 103, 51}},
        {"larger down picture", solid(20, 20, 9), solid(8, 6, 200), true, 255, {100, 50, 107, 55},
         {100, 50, 107, 55}},
        {"no down picture", std::nullopt, solid(8, 6, 200), true, 96, {100, 50, 107, 55}, {1, 1, 0, 0}},
        {"no up picture, pressed", solid(5, 4, 9), std::nullopt, true, 255, {100, 50, 104, 53}, {100, 50, 104, 53}},
        {"no up picture, released", solid(5, 4, 9), std::nullopt, false, 255, {100, 50, 104, 53}, {1, 1, 0, 0}},
    };
    // Not const, because the optional pictures are moved out of each case.
    for (Case& c : cases) {
        std::fill(backbuffer.pixels.begin(), backbuffer.pixels.end(), uint8_t(33));
        button.setpictures(std::move(c.down), std::move(c.up));
        EXPECT_EQ(button.rect, c.size) << c.what;
        button.pressed = c.pressed;
        button.alpha = c.alpha;
        button.paint(frame);
        for (int y = 45; y < 75; ++y) {
            for (int x = 95; x < 125; ++x) {
                // The left <= right test stops ptinrect, which accepts swapped corners, from
                // treating the empty marker as a real rectangle.
                const bool inside = ptinrect({x, y}, c.painted) && c.painted.left <= c.painted.right;
                ASSERT_EQ(backbuffer.pixel(x, y) != (Color{33, 33, 33}), inside) << c.what << " at " << x << ',' << y;
            }
        }
    }
}

} // namespace mirvo
