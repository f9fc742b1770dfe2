// The monitor: its switch animations and states, the turning pattern, the
// text lines and the icon, and where its icons come from.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/skintable.h"
#include "base/settings.h"
#include "archives/archives.h"
#include "controls/monitor.h"
#include "frames/framebuffers.h"
#include "frames/picture.h"
#include "picture_fixtures.h"
#include "platform/fontconfigfaces.h"
#include "portable/text_freetype.h"
#include "test_data.h"

namespace mirvo {

namespace {

// Records every line drawn; draws nothing.
struct RecordingText : TextRenderer {
    // One record per drawtext call, keeping the font, the position, the text and the clip, so a
    // test can check both the order of the lines and the arguments of each.
    struct Call {
        Font font;
        int x, y;
        std::string text;
        Rect clip;
    };
    // Fixed metrics, six pixels per byte and eleven high whatever the font, so expected positions
    // never depend on the fonts installed; "First" measures 30.
    int textwidth(const Font&, std::string_view s) override { return int(s.size()) * 6; }
    int textheight(const Font&, std::string_view) override { return 11; }
    // Only appends to calls and leaves the bitmap alone, so a monitor painted through this
    // renderer puts no text pixels into the frame.
    void drawtext(Bitmap&, const Font& font, int x, int y, std::string_view s, Rect clip) override
    {
        calls.push_back({font, x, y, std::string(s), clip});
    }
    std::vector<Call> calls;
};

// Built on first use and then shared by every caller, so the font faces are looked up once for the
// whole run.
FreeTypeTextRenderer& freetype()
{
    static FreeTypeTextRenderer renderer{fontconfigfaces()};
    return renderer;
}

// An 8-bit paletted bottom-up BMP; the palette is grey with entry 0 white, so
// only the index (not the colour) can make a cell count as off.
std::vector<uint8_t> palettedbmp(int w, int h, uint8_t (*indexat)(int x, int y))
{
    // BMP rows are padded to a multiple of four bytes: a width of 8 stays 8, 40 stays 40, and 10
    // would become 12.
    const int pitch = (w + 3) & ~3;
    // A 14-byte file header and a 40-byte info header make 54, then 256 palette entries of four
    // bytes each, so the pixel data starts at byte 1078.
    const size_t dataat = 54 + 256 * 4;
    std::vector<uint8_t> b(dataat + size_t(pitch) * h);
    // Writes `v` little-endian into `n` bytes at `at`, as every BMP header field is stored.
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    // The total file size goes at offset 2 and the data offset at 10; from 14 follow the info
    // header's size, width and a positive height (bottom-up rows), one plane, 8 bits and 256
    // colours used.
    put(2, uint32_t(b.size()), 4);
    put(10, uint32_t(dataat), 4);
    put(14, 40, 4);
    put(18, uint32_t(w), 4);
    put(22, uint32_t(h), 4);
    put(26, 1, 2);
    put(28, 8, 2);
    put(46, 256, 4);
    // Entries are stored blue, green, red with the fourth byte left zero; entry 0 is white and
    // entry i is grey level i, so index 1 is nearly black yet still set.
    for (int i = 0; i < 256; ++i) {
        const uint8_t grey = i == 0 ? 255 : uint8_t(i);
        b[54 + size_t(i) * 4] = b[55 + size_t(i) * 4] = b[56 + size_t(i) * 4] = grey;
    }
    // Picture row y is written as file row h - 1 - y, because a positive height means the first
    // stored row is the bottom one.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b[dataat + size_t(h - 1 - y) * pitch + size_t(x)] = indexat(x, y);
    return b;
}

using Mask = std::array<uint8_t, 32 * 32>;

// The mask a picture should give: set where the rule says, within w x h.
Mask maskof(int w, int h, bool (*set)(int x, int y))
{
    // Zero-initialised, so every cell outside w x h stays off.
    Mask m{};
    // The bounds are clamped to 32, so a rule given for a larger picture fills only its top-left
    // 32 x 32 corner.
    for (int y = 0; y < std::min(h, 32); ++y)
        for (int x = 0; x < std::min(w, 32); ++x) m[size_t(y) * 32 + x] = set(x, y);
    return m;
}

// Sets the cells where x + 2y is a multiple of 7, such as (0, 0), (7, 0) and (5, 1), a pattern
// that changes under any mirroring.
bool diagonal(int x, int y) { return (x + 2 * y) % 7 == 0; }
bool border(int x, int y) { return x == 0 || y == 0 || x == 31 || y == 31; }
// Set cells get indices 1 + x, from 1 up to 32, all different but never 0; off cells get 0, which
// the palette paints white.
uint8_t diagonalindex(int x, int y) { return diagonal(x, y) ? uint8_t(1 + x) : 0; }
uint8_t borderindex(int x, int y) { return border(x, y) ? 200 : 0; }

// A fresh frame, the settings, the font and the archive of the test.
struct MonitorTest : ::testing::Test {
    // Writes the entries as gfx.dat in the temporary folder and points archives.gfxdata at it;
    // only monitors constructed after this call read their icons from the new archive.
    void usearchive(const std::vector<ArchiveEntry>& entries)
    {
        folder.write("gfx.dat", writearchive(entries));
        archives.gfxdata = std::make_unique<Archive>(folder.file("gfx.dat"));
    }

    Settings settings;
    Font sharedfont;
    Archives archives;
    TempFolder folder;
    // Members initialise in declaration order, so frames must stay above backbuffer and frame,
    // which are both taken from it.
    FrameBuffers frames;
    Bitmap& backbuffer = frames.backbuffer;
    Frame frame = frames.frame();
    RecordingText text;
};

// Adapts the owner pointer back to the int counter it was given, for tests that only count
// switch-offs.
void countswitchoffs(void* owner, Control*) { ++*static_cast<int*>(owner); }

} // namespace

// ---- the animation ----

TEST_F(MonitorTest, TheAnimationFrameMovesEverythingOutAndFadesThePatternWithHalvesToEven)
{
    // Width 112: a x (W + 41) and a x (W + 5) land on halves at a = 0.5.
    Monitor m("bmonitor", {10, 20, 122, 113}, text, archives, settings, sharedfont);
    // Chosen so the halfway blend falls on halves: 37 x 0.5 = 18.5 becomes 18 and 3.5 + 100 =
    // 103.5 becomes 104, matching the title's 76.5 rounding to 76.
    m.backcolor = {100, 0, 7};
    m.forecolor = {0, 37, 200};
    // t is measured from statetime; the switch-on lasts half a second, and a is the part still to
    // go, 1 - t / 0.5.
    struct Case {
        float t;   // seconds into the switch-on
        Point icon, title, subtitle;
        Color draw;
    } cases[] = {
        {0.0f, {-35, -35}, {193, 30}, {-112, 60}, {100, 0, 7}},      // a = 1: off
        {0.25f, {-15, -10}, {116, 30}, {-53, 60}, {50, 18, 104}},    // a = 0.5: 76.5, 58.5, 18.5 and 103.5
        {0.375f, {-5, 3}, {78, 30}, {-24, 60}, {25, 28, 152}},       // a = 0.25
        {0.5f, {5, 15}, {40, 30}, {5, 60}, {0, 37, 200}},            // ended: on
    };
    // Each case resets the state, the start time and redraw, so no case depends on the one before;
    // update takes an absolute time, not a step.
    for (const Case& c : cases) {
        m.state = Monitor::State::switchingon;
        m.nextstate = Monitor::State::on;
        m.statetime = 4.0f;
        m.redraw = false;
        m.update(4.0f + c.t);
        EXPECT_EQ(m.iconpos, c.icon) << c.t;
        EXPECT_EQ(m.titlepos, c.title) << c.t;
        EXPECT_EQ(m.subtitlepos, c.subtitle) << c.t;
        EXPECT_EQ(m.drawcolor, c.draw) << c.t;
        EXPECT_TRUE(m.redraw) << c.t;
        // Once half a second has passed the state becomes nextstate; before that it stays
        // switchingon.
        EXPECT_EQ(m.state, c.t >= 0.5f ? Monitor::State::on : Monitor::State::switchingon) << c.t;
    }

    // The switch-off runs the same frames the other way.
    m.setstate(Monitor::State::switchingoff, Monitor::State::held);
    m.statetime = 4.0f;
    // A quarter of the way into a half-second switch-off leaves a = 0.25, the same frame the
    // switch-on showed at 0.375 s.
    m.update(4.125f); // a = 0.25
    EXPECT_EQ(m.iconpos, (Point{-5, 3}));
    EXPECT_EQ(m.drawcolor, (Color{25, 28, 152}));
}

TEST_F(MonitorTest, PatternTurnAndZoomFollowTheClockInEveryState)
{
    Monitor m("bmonitor", skintable[0].monitor, text, archives, settings, sharedfont);
    // Covers every named state and also a value past them, since the clock drives the pattern
    // regardless of state.
    for (uint8_t state : {0, 1, 2, 3, 4, 9}) {
        m.state = Monitor::State(state);
        m.update(0.0f);
        EXPECT_EQ(m.spinangle, 0);
        EXPECT_EQ(m.spinzoom, 197); // (sin 0 + 1) x 192 + 5
        m.update(0.25f);
        // The angle grows 50 per second, so 0.25 s gives 12.5, rounded half to even to 12.
        EXPECT_EQ(m.spinangle, 12);                 // 12.5 to even
        EXPECT_EQ(m.spinzoom, 289);                 // (sin 0.5 + 1) x 192 + 5 = 289.05
        // The zoom is (sin 2t + 1) x 192 + 5, so it stays between 5 and 389 whatever the time.
        m.update(float(3 * M_PI / 4));              // sin = -1
        EXPECT_EQ(m.spinzoom, 5);
        m.update(float(M_PI / 4));                  // sin = 1
        EXPECT_EQ(m.spinzoom, 389);
    }
}

// ---- the states ----

TEST_F(MonitorTest, FromCreationItSwitchesOnOnceThenRepaintsOnlyWithThePattern)
{
    Monitor m("bmonitor", skintable[0].monitor, text, archives, settings, sharedfont);
    int switchoffs = 0;
    m.onswitchedoff = countswitchoffs;
    m.switchedoffowner = &switchoffs;
    // The first update counts as the switch-on's start, so the icon sits at its off position (-35,
    // -35).
    m.update(7.0f); // the first update starts the clock: fully off
    EXPECT_EQ(m.statetime, 7.0f);
    EXPECT_EQ(m.iconpos, (Point{-35, -35}));
    m.update(7.49f);
    EXPECT_EQ(m.state, Monitor::State::switchingon);
    m.update(7.5f);
    EXPECT_EQ(m.state, Monitor::State::on);
    EXPECT_EQ(m.drawcolor, m.forecolor);

    // Once on, every tick moves statetime to the current time, but redraw is raised only while
    // settings.rotorzoom is on.
    for (bool rotorzoom : {true, false}) {
        settings.rotorzoom = rotorzoom;
        m.redraw = false;
        m.update(8.0f);
        EXPECT_EQ(m.redraw, rotorzoom);
        EXPECT_EQ(m.statetime, 8.0f); // the idle clock follows
    }
    // Switching on by itself never raises onswitchedoff.
    EXPECT_EQ(switchoffs, 0);
}

TEST_F(MonitorTest, ShowItemSwitchesOffRaisesOnSwitchedOffLoadsAndSwitchesOnAgain)
{
    Monitor m("bmonitor", skintable[0].monitor, text, archives, settings, sharedfont);
    struct Raised {
        int count = 0;
        Control* sender = nullptr;
    } switchoffs;
    m.onswitchedoff = [](void* owner, Control* sender) {
        auto* raised = static_cast<Raised*>(owner);
        ++raised->count;
        raised->sender = sender;
    };
    m.switchedoffowner = &switchoffs;
    m.update(0.0f);
    // At 0.125 s the switch-on has a = 0.75, and showitem is asked in the middle of it.
    m.update(0.125f); // a quarter into the switch-on
    m.showitem({"first", "First", "first.txt"});
    EXPECT_EQ(m.statetime, 0.0f); // kept: the switch-off starts part-way
    // As statetime is kept at 0, the switch-off counts 0.25 s by 0.25, giving a = 0.5 and the
    // switch-on's halfway icon (-15, -10).
    m.update(0.25f);
    EXPECT_EQ(m.state, Monitor::State::switchingoff);
    EXPECT_EQ(m.iconpos, (Point{-15, -10})); // a = 2 x 0.25

    // The waiting entry is replaced; the switch-off is neither restarted nor run twice.
    m.showitem({"second", "Second", "second.txt"}); // during the switch-off: only the entry changes
    m.update(0.49f);
    EXPECT_EQ(switchoffs.count, 0);
    m.redraw = false;
    // At 0.5 s the switch-off ends: onswitchedoff fires once with the monitor as sender, and the
    // state becomes load before curitem changes.
    m.update(0.5f);
    EXPECT_EQ(switchoffs.count, 1);
    EXPECT_EQ(switchoffs.sender, &m);
    EXPECT_FALSE(m.redraw); // the last frame of the switch-off stays
    EXPECT_EQ(m.state, Monitor::State::load);
    EXPECT_EQ(m.curitem.info2, "");

    // The next tick copies the waiting entry into curitem and starts the switch-on from that
    // tick's time.
    m.update(0.52f);
    EXPECT_EQ(m.curitem.info1, "second");
    EXPECT_EQ(m.curitem.filename, "second.txt");
    EXPECT_EQ(m.state, Monitor::State::switchingon);
    EXPECT_EQ(m.nextstate, Monitor::State::on);
    EXPECT_EQ(m.statetime, 0.52f);
    m.update(1.1f);
    EXPECT_EQ(m.state, Monitor::State::on);
    EXPECT_EQ(switchoffs.count, 1);
}

TEST_F(MonitorTest, UnderAPanelItSwitchesOffStaysDarkAndComesBackWhenAsked)
{
    Monitor m("bmonitor", skintable[0].monitor, text, archives, settings, sharedfont);
    int switchoffs = 0;
    m.onswitchedoff = countswitchoffs;
    m.switchedoffowner = &switchoffs;
    m.update(0.0f);
    m.update(0.5f); // on
    // Asked in the very next tick, the switch-off still runs in full.
    m.setstate(Monitor::State::switchingoff, Monitor::State::held);
    m.update(0.52f);
    EXPECT_EQ(m.iconpos, (Point{3, 13})); // a = 0.04
    // 0.49 s into the switch-off it is still running; at 0.52 s it has ended in held.
    m.update(0.99f);
    EXPECT_EQ(m.state, Monitor::State::switchingoff);
    m.update(1.02f);
    EXPECT_EQ(m.state, Monitor::State::held);
    EXPECT_EQ(switchoffs, 1);
    // While held nothing is redrawn, though statetime still follows the clock.
    for (float t : {1.04f, 5.0f, 9.0f}) {
        m.redraw = false;
        m.update(t);
        EXPECT_FALSE(m.redraw) << "a held monitor leaves the panel over it alone";
    }
    EXPECT_EQ(m.statetime, 9.0f);

    m.setstate(Monitor::State::switchingon, Monitor::State::on);
    // Switching on from held starts at the off position: a = 0.96 leaves the icon at (-33, -33).
    m.update(9.02f);
    EXPECT_EQ(m.iconpos, (Point{-33, -33})); // a = 0.96: from the off position
    m.update(9.5f);
    EXPECT_EQ(m.state, Monitor::State::on);
    EXPECT_EQ(switchoffs, 1);

    // (3, 0) shows the next entry at once, without a switch-off.
    m.nextitem = {"now", "Now", "now.txt"};
    // Asking for load directly with switchingon next takes nextitem at the next tick, and the
    // switch-on then heads for on.
    m.setstate(Monitor::State::load, Monitor::State::switchingon);
    m.update(9.6f);
    EXPECT_EQ(m.curitem.info1, "now");
    EXPECT_EQ(m.state, Monitor::State::switchingon);
    EXPECT_EQ(m.nextstate, Monitor::State::on);
}

// ---- painting ----

namespace {

// The pattern's pixel at row r, column j of the control, straight from the
// rule: no running sums, floor division on 64 bits.
bool patternset(const Monitor& m, int r, int j)
{
    // The control's width, whose half is the centre column; the angle is in units where 512 is pi,
    // so 1024 make a full turn.
    const int64_t w = m.rect.right - m.rect.left;
    const long double theta = m.spinangle * 3.14159265358979323846264338327950288L / 512;
    // du and dv round half to even under the default rounding mode; at angle 0, du = 0 and dv =
    // zoom.
    const int64_t du = int64_t(std::nearbyintl(std::sin(theta) * 256));
    const int64_t dv = int64_t(std::nearbyintl(std::cos(theta) * m.spinzoom));
    const int64_t c = j - w / 2;
    // u is offset by row 100 and v by angle mod 256, so at angle 0, row 100 and the centre column,
    // u and v are both 0 and the pixel reads cell (0, 0).
    const int64_t u = c * du - (r - 100) * dv;
    const int64_t v = c * dv + (r - m.spinangle % 256) * du;
    // Rounds toward minus infinity: floordiv(-1, 256) is -1 where C++ division gives 0, so
    // negative coordinates fall into the right tile.
    auto floordiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    // Adding 32 after the remainder keeps the cell in 0..31 even when the quotient is negative.
    const int64_t tx = ((floordiv(u, 256) % 32) + 32) % 32;
    const int64_t ty = ((floordiv(v, 256) % 32) + 32) % 32;
    return m.iconmask[size_t(ty * 32 + tx)] != 0;
}

// A colour the paint under test is not expected to write here, so any pixel it touches outside the
// panel shows up.
constexpr Color sentinel{1, 2, 3};

} // namespace

TEST_F(MonitorTest, ThePatternMatchesTheTexelRuleAtEveryPixel)
{
    settings.rotorzoom = true;
    // Besides the skins' places, one panel near the bottom-right and one hanging off the top-left
    // edge of the frame test clipping at the frame's edges.
    const Rect places[] = {skintable[0].monitor, skintable[1].monitor, {580, 430, 690, 523}, {-40, -30, 70, 63}};
    struct Turn {
        int32_t angle, zoom;
    } turns[] = {{0, 197}, {100, 5}, {300, 389}, {700, 250}, {1500, 77}, {2048 + 333, 389}};
    for (const Rect& place : places) {
        Monitor m("bmonitor", place, text, archives, settings, sharedfont);
        // A mask with no symmetry, so a mirrored, swapped or transposed texel lookup would fail
        // somewhere.
        for (int i = 0; i < 1024; ++i) m.iconmask[size_t(i)] = (i * 7 + i / 32 * 3) % 5 == 0; // no symmetry
        m.backcolor = {10, 20, 30};
        m.drawcolor = {200, 150, 100};
        for (const Turn& turn : turns) {
            m.spinangle = turn.angle;
            m.spinzoom = turn.zoom;
            // Every pixel is reset to the sentinel before each paint, written blue, green, red as
            // the backbuffer stores them.
            for (int y = 0; y < frameheight; ++y)
                for (int x = 0; x < framewidth; ++x) {
                    uint8_t* p = backbuffer.at(x, y);
                    p[0] = sentinel.b, p[1] = sentinel.g, p[2] = sentinel.r;
                }
            m.paint(frame);
            // Checks the panel plus a one-pixel ring around it, clamped to the frame.
            for (int y = std::max(0, place.top - 1); y <= std::min(frameheight - 1, place.bottom + 1); ++y)
                for (int x = std::max(0, place.left - 1); x <= std::min(framewidth - 1, place.right + 1); ++x) {
                    const int r = y - place.top, j = x - place.left;
                    // Rows top .. bottom, columns left .. right - 1.
                    const bool inside = r >= 0 && y <= place.bottom && j >= 0 && x < place.right;
                    const Color expected = !inside ? sentinel : patternset(m, r, j) ? m.drawcolor : m.backcolor;
                    ASSERT_EQ(backbuffer.pixel(x, y), expected)
                        << "at " << x << ',' << y << " angle " << turn.angle << " zoom " << turn.zoom;
                }
        }
    }
}

TEST_F(MonitorTest, WithoutThePatternTheBackgroundIsFlatOverTheSameArea)
{
    settings.rotorzoom = false;
    const Rect place = skintable[1].monitor;
    Monitor m("bmonitor", place, text, archives, settings, sharedfont);
    m.backcolor = skintable[1].backcolor;
    // Grey 9 marks every pixel the paint must leave alone.
    std::fill(backbuffer.pixels.begin(), backbuffer.pixels.end(), uint8_t(9));
    m.paint(frame);
    for (int y = place.top - 1; y <= place.bottom + 1; ++y)
        for (int x = place.left - 1; x <= place.right + 1; ++x) {
            const bool inside = y >= place.top && y <= place.bottom && x >= place.left && x < place.right;
            // The flat fill covers exactly the area the pattern does: rows top to bottom
            // inclusive, columns left to right - 1.
            ASSERT_EQ(backbuffer.pixel(x, y), inside ? m.backcolor : (Color{9, 9, 9})) << x << ',' << y;
        }
}

TEST_F(MonitorTest, TextLinesAreBoldThenBoldItalicInTheTextColourClippedToThePanel)
{
    const Rect place = skintable[0].monitor;
    Monitor m("bmonitor", place, text, archives, settings, sharedfont);
    text.calls.clear(); // the fallback icon's words
    // info1, the first field, is the lower line; info2 is the title and is drawn first.
    m.curitem = {"second line", "First", "f.txt"};
    m.textcolor = {1, 2, 3};
    m.titlepos = {40, 30};
    m.subtitlepos = {-7, 60};
    m.paint(frame);
    ASSERT_EQ(text.calls.size(), 2u);
    // The clip's right and bottom are one less than the panel's.
    const Rect clip{place.left, place.top, place.right - 1, place.bottom - 1};
    struct Expect {
        const char* text;
        int x, y;
        bool italic;
    } expect[] = {{"First", place.left + 40, place.top + 30, false},
                  {"second line", place.left - 7, place.top + 60, true}};
    for (size_t i = 0; i < 2; ++i) {
        const RecordingText::Call& c = text.calls[i];
        EXPECT_EQ(c.text, expect[i].text);
        EXPECT_EQ(c.x, expect[i].x);
        EXPECT_EQ(c.y, expect[i].y);
        EXPECT_EQ(c.clip, clip);
        EXPECT_EQ(c.font.name, sharedfont.name);
        // Both lines use the shared font's name at size 8 and bold; only the lower line is italic.
        EXPECT_EQ(c.font.size, 8);
        EXPECT_TRUE(c.font.bold);
        EXPECT_EQ(c.font.italic, expect[i].italic);
        EXPECT_EQ(c.font.color, m.textcolor);
    }
}

TEST_F(MonitorTest, TheIconIsDrawnInTheTextColourOnlyInsideThePanel)
{
    settings.rotorzoom = false;
    const Rect place = skintable[0].monitor;
    const int32_t w = place.right - place.left, h = place.bottom - place.top;
    Monitor m("bmonitor", place, text, archives, settings, sharedfont);
    // The border mask sets every edge cell of the icon, so each clipped edge is checked.
    m.iconmask = maskof(32, 32, border);
    m.backcolor = {0, 0, 0};
    m.textcolor = {200, 100, 50};
    // Inside, off the top-left, partly past the bottom-right, wholly right of the panel, and
    // wholly above it (rows -32 to -1).
    const Point spots[] = {{5, 15}, {-10, -20}, {w - 5, h - 3}, {w + 1, 0}, {0, -32}};
    for (Point at : spots) {
        m.iconpos = at;
        std::fill(backbuffer.pixels.begin(), backbuffer.pixels.end(), uint8_t(0));
        m.paint(frame);
        for (int y = place.top - 40; y <= std::min(place.bottom + 40, frameheight - 1); ++y)
            for (int x = place.left - 40; x <= std::min(place.right + 40, framewidth - 1); ++x) {
                const int cx = x - place.left - at.x, cy = y - place.top - at.y;
                // Right column and bottom row belong to the panel here.
                const bool cell = cx >= 0 && cx < 32 && cy >= 0 && cy < 32 && border(cx, cy);
                const bool inside = ptinrect({x, y}, place);
                // With a black background, the pattern off and the frame cleared to black, only
                // icon cells inside the panel may show a colour.
                ASSERT_EQ(backbuffer.pixel(x, y), cell && inside ? m.textcolor : Color{})
                    << "icon at " << at.x << ',' << at.y << " pixel " << x << ',' << y;
            }
    }
}

// ---- icons ----

TEST_F(MonitorTest, IconsComeFromTheEntryThenVktIcoThenTheDrawnWords)
{
    const std::vector<uint8_t> diagonalbmp = palettedbmp(32, 32, diagonalindex);
    const std::vector<uint8_t> borderbmp = palettedbmp(32, 32, borderindex);
    // 200 bytes that are not a BMP, for the unreadable case.
    const std::vector<uint8_t> garbage(200, 0x42);
    struct Case {
        const char* what;
        std::vector<ArchiveEntry> archive;
        const char* info2;
        Mask expected;
    } cases[] = {
        {"the entry's own icon, named in lower case", {{"introico.bmp", diagonalbmp}, {"vktico.bmp", borderbmp}},
         "InTro", maskof(32, 32, diagonal)},
        {"a missing icon falls back", {{"introico.bmp", diagonalbmp}, {"vktico.bmp", borderbmp}}, "Music",
         maskof(32, 32, border)},
        {"an unreadable icon falls back", {{"musicico.bmp", garbage}, {"vktico.bmp", borderbmp}}, "Music",
         maskof(32, 32, border)},
        {"only the top-left 32 x 32 of a larger picture count",
         {{"bigico.bmp", palettedbmp(40, 36, [](int x, int y) -> uint8_t { return x >= 32 || y >= 32 ? 5 : 0; })}},
         "Big", Mask{}},
        {"a smaller picture leaves the rest off",
         {{"smallico.bmp", palettedbmp(8, 4, [](int, int) -> uint8_t { return 3; })}}, "Small",
         maskof(8, 4, [](int, int) { return true; })},
        {"a true-colour picture counts its non-black pixels",
         {{"rgbico.bmp", solidbmp(32, 32, {0, 0, 1})}}, "RGB", maskof(32, 32, [](int, int) { return true; })},
        {"black is off", {{"blackico.bmp", solidbmp(32, 32, {})}}, "Black", Mask{}},
    };
    for (const Case& c : cases) {
        // Every case gets a fresh archive and a fresh monitor, since the monitor reads the archive
        // when it is built.
        usearchive(c.archive);
        Monitor m("bmonitor", skintable[0].monitor, text, archives, settings, sharedfont);
        m.nextitem = {"", c.info2, ""};
        // A single update in load takes nextitem and loads its icon.
        m.setstate(Monitor::State::load, Monitor::State::on);
        m.update(1.0f);
        EXPECT_EQ(m.iconmask, c.expected) << c.what;
    }
}

TEST_F(MonitorTest, WithNeitherPictureTheWordsNotFoundBecomeTheIcon)
{
    // The archive holds only nullico.bmp, so construction finds its icon and the lookup below
    // finds neither picture.
    usearchive({{"nullico.bmp", palettedbmp(32, 32, borderindex)}});
    Monitor recorded("bmonitor", skintable[0].monitor, text, archives, settings, sharedfont);
    EXPECT_TRUE(text.calls.empty()); // "nullico.bmp" was there
    recorded.loadicon("noneico.bmp");
    // "Not" is drawn at (0, 0) and "found!" at (0, 16) in size 6, one word to each half of the
    // 32-pixel icon.
    ASSERT_EQ(text.calls.size(), 2u);
    EXPECT_EQ(text.calls[0].text, "Not");
    EXPECT_EQ(text.calls[1].text, "found!");
    EXPECT_EQ((Point{text.calls[0].x, text.calls[0].y}), (Point{0, 0}));
    EXPECT_EQ((Point{text.calls[1].x, text.calls[1].y}), (Point{0, 16}));
    EXPECT_EQ(text.calls[0].font.size, 6);

    // Drawn for real, both words leave cells set in their own half.
    archives.gfxdata.reset();
    Monitor m("bmonitor", skintable[0].monitor, freetype(), archives, settings, sharedfont);
    int upper = 0, lower = 0;
    // Indices below 512 are rows 0 to 15, so each half must hold more than ten set cells from its
    // own word.
    for (int i = 0; i < 1024; ++i) (i < 512 ? upper : lower) += m.iconmask[size_t(i)];
    EXPECT_GT(upper, 10);
    EXPECT_GT(lower, 10);
}

} // namespace mirvo
