// The value slider, the volume slider and the picture layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/skintable.h"
#include "archives/archives.h"
#include "controls/layer.h"
#include "controls/slider.h"
#include "frames/framebuffers.h"
#include "test_data.h"

namespace mirvo {

namespace {

struct Changes {
    int count = 0;
    Control* sender = nullptr;
};

// Plain callback for onchange; owner is the pointer stored in changeowner, cast back to the
// Changes it points to.
void countchange(void* owner, Control* sender)
{
    auto* c = static_cast<Changes*>(owner);
    ++c->count;
    c->sender = sender;
}

// The music panel's slider place over the first skin's monitor.
Rect volumeplace()
{
    // Inset from the monitor: 6 from the left, 8 from the right, and 13 rows starting 8 below its
    // top.
    const Rect m = skintable[0].monitor;
    return {m.left + 6, m.top + 8, m.right - 8, m.top + 21};
}

// Members start in declaration order, so frames exists before backbuffer refers into it and frame
// is taken from it.
struct SliderTest : ::testing::Test {
    FrameBuffers frames;
    Bitmap& backbuffer = frames.backbuffer;
    Frame frame = frames.frame();
};

} // namespace

// ---- value from the pointer ----

TEST(Slider, APressTakesTheValueOfItsColumnWithHalvesToEven)
{
    // The cases fit min + (x - left) * (max - min) / (right - left), rounded half to even: 548 in
    // 500..596 gives 48 / 96 * 100 = 50; 101 in 100..104 over -2..0 gives -1.5, which goes to -2.
    struct Case {
        Rect rect;
        int32_t min, max, x, expected;
    } cases[] = {
        {{500, 10, 596, 20}, 0, 100, 500, 0},   {{500, 10, 596, 20}, 0, 100, 596, 100},
        {{500, 10, 596, 20}, 0, 100, 548, 50},  {{500, 10, 596, 20}, 0, 100, 501, 1},
        {{0, 0, 20, 5}, 0, 10, 1, 0},           {{0, 0, 20, 5}, 0, 10, 3, 2}, // 0.5 and 1.5
        {{0, 0, 20, 5}, 0, 10, 5, 2},           {{0, 0, 20, 5}, 0, 10, 7, 4}, // 2.5 and 3.5
        {{100, 0, 104, 5}, -2, 0, 101, -2},     {{100, 0, 104, 5}, -2, 0, 103, 0}, // -1.5, -0.5
    };
    for (const Case& c : cases) {
        // The start value 12345 lies outside every range, so a press that left the position alone
        // would fail.
        Slider s("s", c.rect, c.min, c.max, 12345);
        EXPECT_TRUE(s.mousedown(c.x, c.rect.top, mbleft));
        EXPECT_EQ(s.position, c.expected) << c.min << ".." << c.max << " at column " << c.x;
    }
}

TEST(Slider, OnlyAChangeRedrawsAndRaisesOnChange)
{
    Slider s("s", {500, 10, 596, 20}, 0, 100, 50);
    Changes changes;
    s.onchange = countchange;
    s.changeowner = &changes;
    s.redraw = false;

    EXPECT_FALSE(s.mousedown(499, 15, mbleft)); // beside it
    // 548 maps to 50, the value already held: the press is taken, but it neither raises onchange
    // nor asks for a redraw.
    EXPECT_TRUE(s.mousedown(548, 15, mbleft));  // the value it has
    EXPECT_EQ(changes.count, 0);
    EXPECT_FALSE(s.redraw);
    s.mouseup(548, 15, mbleft);

    // The corner on the right and bottom edges is still inside, and a press on the right edge
    // gives the maximum.
    EXPECT_TRUE(s.mousedown(596, 20, mbleft));
    EXPECT_EQ(s.position, 100);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(changes.sender, &s);
    EXPECT_TRUE(s.redraw);
}

TEST(Slider, DraggingFollowsColumnsStrictlyBetweenTheEdgesAtAnyHeight)
{
    Slider s("s", {500, 10, 596, 20}, 0, 100, 50);
    Changes changes;
    s.onchange = countchange;
    s.changeowner = &changes;

    s.mousemove(510, 15); // not pressed: nothing
    EXPECT_EQ(s.position, 50);

    s.mousedown(548, 15, mbleft);
    // While dragging, height is ignored and only columns strictly inside move the value: 520 gives
    // 20.8, so 21, and 595 gives 98.96, so 99. The edges 500 and 596 and anything beyond leave it,
    // unlike a press on 596.
    struct Step {
        int32_t x, y, expected;
    } steps[] = {
        {520, 300, 21},  // far below still counts
        {501, -50, 1},   // the last column inside
        {500, 15, 1},    // on the edge: stays
        {400, 15, 1},    // past it: stays
        {595, 15, 99},
        {596, 15, 99},
        {700, 15, 99},
    };
    for (const Step& step : steps) {
        s.mousemove(step.x, step.y);
        EXPECT_EQ(s.position, step.expected) << "at " << step.x << ',' << step.y;
    }
    // Only the three real changes count (50 to 21, 21 to 1 and 1 to 99); steps that kept the value
    // raise nothing.
    EXPECT_EQ(changes.count, 3);

    s.mouseup(700, 15, mbleft);
    s.mousemove(548, 15); // released: no more dragging
    EXPECT_EQ(s.position, 99);
}

// ---- the volume ----

TEST(VolumeSlider, EveryChangeIsReportedAtOnce)
{
    // The main window makes each reported value the stored volume and the
    // music's (the music panel's tests hear it).
    VolumeSlider v("bvolume", {500, 10, 596, 20}, 0, 100, 50);
    std::vector<int32_t> heard;
    // Here onchange takes a lambda given the sender, and the test reads the position at each call.
    v.onchange = [&heard, &v](Control* sender) {
        EXPECT_EQ(sender, &v);
        heard.push_back(v.position);
    };

    EXPECT_TRUE(v.mousedown(548, 15, mbleft)); // the value it has: nothing to tell
    EXPECT_TRUE(heard.empty());
    v.mouseup(548, 15, mbleft);

    EXPECT_TRUE(v.mousedown(596, 15, mbleft)); // no movement needed
    EXPECT_EQ(heard, (std::vector<int32_t>{100}));
    // Dragging at height 200 still counts: column 524 gives 24 / 96 * 100 = 25.
    v.mousemove(524, 200);
    EXPECT_EQ(heard, (std::vector<int32_t>{100, 25}));
    v.mouseup(400, 15, mbleft);
    // A press on the left edge gives the minimum, 0, though a drag onto that edge would keep the
    // value.
    v.mousedown(500, 15, mbleft);
    EXPECT_EQ(heard, (std::vector<int32_t>{100, 25, 0}));
}

// ---- painting ----

TEST_F(SliderTest, TheFrameIsDrawnOverAllButTheLastColumnAndRowWithABlackInside)
{
    const Rect r = volumeplace();
    Slider s("bvolume", r, 0, 100, 0);
    s.framecolor = skintable[1].sliderframecolor;
    // Every byte set to 9 marks untouched pixels; position 0 draws no bar, so only the frame and
    // the inside show.
    std::fill(backbuffer.pixels.begin(), backbuffer.pixels.end(), uint8_t(9));
    s.paint(frame);
    EXPECT_FALSE(s.redraw);
    for (int y = r.top - 1; y <= r.bottom + 1; ++y)
        for (int x = r.left - 1; x <= r.right + 1; ++x) {
            // The control covers left to right - 1 and top to bottom - 1; the outer ring of that
            // is frame colour, the rest black, and the ring around the control keeps 9.
            const bool outside = x < r.left || x >= r.right || y < r.top || y >= r.bottom;
            const bool edge = x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1;
            const Color expected = outside ? Color{9, 9, 9} : edge ? s.framecolor : Color{};
            ASSERT_EQ(backbuffer.pixel(x, y), expected) << x << ',' << y;
        }
}

TEST_F(SliderTest, TheBarRunsFromBlueOverGreenAndYellowToRedLitFromAbove)
{
    const Rect r = volumeplace();
    struct Case {
        int32_t position; // of 0 .. 8
        Color base;       // the bar's sixth row, which is neither lit nor darkened
    } cases[] = {
        {2, {0, 128, 127}}, // 127.5 to even
        {4, {0, 255, 0}},
        {5, {128, 255, 0}}, // 127.5
        {7, {255, 127, 0}},
        {8, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        Slider s("bvolume", r, 0, 8, c.position);
        std::fill(backbuffer.pixels.begin(), backbuffer.pixels.end(), uint8_t(9));
        s.paint(frame);
        const float f = c.position / 8.0f;
        // end is one past the last bar column: the bar starts at left + 1 and spans (right - left
        // - 1) * f columns, rounded to nearest, so a full bar ends at right.
        const int32_t end = int32_t(std::nearbyintl((long double)(r.right - r.left - 1) * f + r.left + 1));
        EXPECT_EQ(backbuffer.pixel(r.left + 1, r.top + 6), c.base) << c.position;
        for (int k = 0; r.top + 1 + k <= r.bottom - 2; ++k) {
            // Row k is each channel plus 200 - 40 k, clamped to 0..255: the top row gets +200, the
            // sixth row (k = 5) shows the base, and lower rows are darker; base green 128 on the
            // top row gives 255.
            auto lit = [k](uint8_t v) { return uint8_t(std::clamp(v + 200 - 40 * k, 0, 255)); };
            const Color row{lit(c.base.r), lit(c.base.g), lit(c.base.b)};
            EXPECT_EQ(backbuffer.pixel(r.left + 1, r.top + 1 + k), row) << c.position << " row " << k;
            EXPECT_EQ(backbuffer.pixel(end - 1, r.top + 1 + k), row) << c.position << " row " << k;
            // Right of the bar lies the black inside, or, for a full bar, the column right, which
            // is outside the control and still holds 9.
            const Color after = end == r.right ? Color{9, 9, 9} : Color{};
            EXPECT_EQ(backbuffer.pixel(end, r.top + 1 + k), after) << c.position << " row " << k;
        }
        EXPECT_EQ(backbuffer.pixel(r.left + 1, r.bottom - 1), s.framecolor) << "the frame's bottom row stays";
    }
    // Full: the bar covers the frame's right column in its rows.
    Slider full("bvolume", r, 0, 100, 100);
    full.paint(frame);
    // In a bar row the frame's right column is painted over, while the top row above it keeps the
    // frame colour.
    EXPECT_NE(backbuffer.pixel(r.right - 1, r.top + 1), full.framecolor);
    EXPECT_EQ(backbuffer.pixel(r.right - 1, r.top), full.framecolor);
}

TEST_F(SliderTest, AnEmptyBarAndAValueOutsideTheRangeStayInsideTheControl)
{
    const Rect r = volumeplace();
    // 0 gives an empty bar, -5 lies below the range and 150 above it; none may draw past the right
    // edge, and the first bar column is black exactly when the position is at most 0.
    for (int32_t position : {0, -5, 150}) {
        Slider s("bvolume", r, 0, 100, position);
        std::fill(backbuffer.pixels.begin(), backbuffer.pixels.end(), uint8_t(9));
        s.paint(frame);
        for (int x = r.right; x < r.right + 20; ++x)
            for (int y = r.top; y <= r.bottom; ++y) ASSERT_EQ(backbuffer.pixel(x, y), (Color{9, 9, 9})) << position;
        const bool empty = position <= 0;
        for (int y = r.top + 1; y <= r.bottom - 2; ++y)
            EXPECT_EQ(backbuffer.pixel(r.left + 1, y) == Color{}, empty) << position << " row " << y;
    }
}

// ---- layers ----

namespace {

// A 24-bit bottom-up BMP of one colour with a pure blue hole: the columns
// x >= w / 2 of the top row.
std::vector<uint8_t> holedbmp(int w, int h, Color c)
{
    // Rows are padded to a multiple of four bytes: a width of 6 gives 18 bytes, padded to 20.
    const int pitch = (w * 3 + 3) & ~3;
    std::vector<uint8_t> b(54 + size_t(pitch) * h);
    // Writes the low n bytes of v at the offset, least significant first, as BMP fields are
    // little-endian.
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put(2, uint32_t(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(w), 4);
    put(22, uint32_t(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color pixel = y == 0 && x >= w / 2 ? PictureLayer::transparentblue : c;
            // Row y is stored at h - 1 - y from the start of the data, and each pixel's bytes go
            // blue, green, red.
            uint8_t* p = &b[54 + size_t(h - 1 - y) * pitch + size_t(x) * 3];
            p[0] = pixel.b, p[1] = pixel.g, p[2] = pixel.r;
        }
    return b;
}

struct LayerTest : SliderTest {
    void usearchive(const std::vector<ArchiveEntry>& entries)
    {
        folder.write("gfx.dat", writearchive(entries));
        archives.gfxdata = std::make_unique<Archive>(folder.file("gfx.dat"));
    }
    Archives archives;
    TempFolder folder;
};

} // namespace

TEST_F(LayerTest, ALayerTakesItsPictureSizeAndLeavesOutPureBlue)
{
    const Color colour{0, 0, 254}; // nearly blue is drawn
    usearchive({{skinlayers[0].picture, holedbmp(6, 4, colour)}});
    const Point at = skinlayers[0].topleft;
    PictureLayer layer(skinlayers[0].name, at, skinlayers[0].picture, archives);
    // A 6 by 4 picture gives right = left + 5 and bottom = top + 3, its last column and row.
    EXPECT_EQ(layer.rect, (Rect{at.x, at.y, at.x + 5, at.y + 3}));

    std::fill(backbuffer.pixels.begin(), backbuffer.pixels.end(), uint8_t(9));
    layer.paint(frame);
    for (int y = at.y - 1; y <= at.y + 4; ++y)
        for (int x = at.x - 1; x <= at.x + 6; ++x) {
            const bool inside = ptinrect({x, y}, layer.rect);
            // The hole is the top row from column w / 2 = 3 on, so columns at.x + 3 to at.x + 5.
            const bool hole = y == at.y && x >= at.x + 3;
            ASSERT_EQ(backbuffer.pixel(x, y), inside && !hole ? colour : (Color{9, 9, 9})) << x << ',' << y;
        }

    // It asks to be painted again in every tick, so it stays on top.
    layer.redraw = false;
    layer.update(1.0f);
    EXPECT_TRUE(layer.redraw);
}

TEST_F(LayerTest, AMissingOrUnreadablePictureGivesAnEmptyLayerThatDrawsAndCoversNothing)
{
    // broken.bmp holds 64 filler bytes that make no picture; absent.bmp is not in the archive at
    // all.
    usearchive({{"broken.bmp", std::vector<uint8_t>(64, 0x42)}});
    for (const char* name : {"absent.bmp", "broken.bmp"}) {
        PictureLayer layer("blayer", {583, 159}, name, archives);
        // An empty picture gives right and bottom one less than left and top, as a width and
        // height of 0 would by the rule above; presses on that corner and just above and left of
        // it both miss.
        EXPECT_EQ(layer.rect, (Rect{583, 159, 582, 158})) << name;
        std::fill(backbuffer.pixels.begin(), backbuffer.pixels.end(), uint8_t(9));
        layer.paint(frame);
        EXPECT_TRUE(std::all_of(backbuffer.pixels.begin(), backbuffer.pixels.end(), [](uint8_t v) { return v == 9; }));
        EXPECT_FALSE(layer.mousedown(583, 159, mbleft)) << name;
        EXPECT_FALSE(layer.mousedown(582, 158, mbleft)) << name;
    }
}

} // namespace mirvo
