// The closing sequence's two pictures: the cover's shapes and the strip's
// bands, labels and scrolling texts, at given levels and times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frames/closing.h"
#include "base/settings.h"
#include "archives/archive.h"
#include "vector/mesh.h"

namespace mirvo {

namespace {

// A text layer of blocks: every string is a box 6 pixels a character wide and
// 11 high, blended half over what lies below as anti-aliased edges are.
struct BlockText : TextRenderer {
    struct Call {
        std::string text;
        int x, y;
        Color color;
        Rect clip;
    };
    std::vector<Call> calls;

    int textwidth(const Font&, std::string_view text) override { return 6 * int(text.size()); }
    int textheight(const Font&, std::string_view) override { return 11; }
    void drawtext(Bitmap& dst, const Font& font, int x, int y, std::string_view text, Rect clip) override
    {
        calls.push_back({std::string(text), x, y, font.color, clip});
        const int right = std::min({clip.right, dst.width - 1, x + textwidth(font, text) - 1});
        const int bottom = std::min({clip.bottom, dst.height - 1, y + 10});
        for (int py = std::max({clip.top, 0, y}); py <= bottom; ++py)
            for (int px = std::max({clip.left, 0, x}); px <= right; ++px) {
                uint8_t* p = dst.at(px, py);
                p[0] = uint8_t((p[0] + font.color.b) / 2);
                p[1] = uint8_t((p[1] + font.color.g) / 2);
                p[2] = uint8_t((p[2] + font.color.r) / 2);
            }
    }
    const Call* find(const std::string& text) const
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->text == text) return &*it;
        return nullptr;
    }
};

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Shapes as the mesh file gives them: a triangle around the origin each.
std::string triangles(int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += "Tri-mesh,\nVertex 0: X: -20 Y: -20 Z: 0\nVertex 1: X: 20 Y: -20 Z: 0\nVertex 2: X: 0 Y: 20 Z: 0\n"
             "Face 0: A:0 B:1 C:2 AB:1 BC:1 CA:1\n";
    return s;
}

Color grey(int v) { return {uint8_t(v), uint8_t(v), uint8_t(v)}; }

struct ClosingFixture : ::testing::Test {
    void start(const std::string& mesh = triangles(3)) { closing.start(bytes(mesh), {closinggreets(), closingcredits()}, text); }
    void draw(uint8_t level, float t)
    {
        text.calls.clear();
        closing.draw(level, t, text);
    }
    BlockText text;
    ClosingSequence closing;
    Bitmap& cover = closing.endcoverbitmap;
    Bitmap& strip = closing.scrollerbitmap;
};

} // namespace

TEST_F(ClosingFixture, StripBandsAtFullLevel)
{
    start();
    draw(255, 0);
    struct Case {
        const char* what;
        int x, y;
        Color expected;
    } cases[] = {
        {"greetings band", 100, 20, grey(127)},
        {"greetings band's corner", 0, 31, grey(127)},
        {"greetings band's right column", 237, 25, grey(127)},
        {"credits band", 300, 10, grey(255)},
        {"credits band's corners", 463, 0, grey(255)},
        {"credits band's last row", 238, 19, grey(255)},
        {"overlap", 228, 14, grey(0)},
        {"overlap's far corner", 237, 19, grey(0)},
        {"left of the credits band", 227, 5, grey(0)},
        {"below the credits band", 300, 20, grey(0)},
        {"greets label", 5, 5, grey(127)},
        {"beside the greets label", 100, 5, grey(0)},
        {"credits label under the band", 430, 19, grey(255)},
        {"credits label", 430, 25, grey(127)},
        {"greets label ends", 36, 5, grey(0)},
    };
    for (const Case& c : cases) EXPECT_EQ(strip.pixel(c.x, c.y), c.expected) << c.what;
    // At t = 0 both texts wait just outside their bands.
    EXPECT_EQ(text.find(closing.texts.greets)->x, 240);
    EXPECT_EQ(text.find(closing.texts.credits)->x, 228 - closing.creditswidth);
}

TEST_F(ClosingFixture, TextsScrollThroughTheirBands)
{
    start();
    EXPECT_EQ(closing.greetswidth, 6 * int(closing.texts.greets.size()) + 30);
    EXPECT_EQ(closing.creditswidth, 6 * int(closing.texts.credits.size()) + 30);
    closing.greetswidth = 500;
    closing.creditswidth = 300;
    struct Case {
        float t;
        int greetsx, creditsx;
    } cases[] = {
        {0, 240, -72},
        {1, 238, -70},    // 1.5 rounds to 2
        {3, 236, -68},    // 4.5 rounds to 4
        {400, -360, -12}, // s = 600: 600 mod 740, 600 mod 540
        {493.33f, 240, 128}, // s = 740: the greetings start again
    };
    for (const Case& c : cases) {
        draw(200, c.t);
        const auto* g = text.find(closing.texts.greets);
        const auto* k = text.find(closing.texts.credits);
        ASSERT_TRUE(g && k);
        EXPECT_EQ(g->x, c.greetsx) << c.t;
        EXPECT_EQ(g->y, 16);
        EXPECT_EQ(g->color, grey(200));
        EXPECT_EQ(g->clip, (Rect{0, 14, 237, 31}));
        EXPECT_EQ(k->x, c.creditsx) << c.t;
        EXPECT_EQ(k->y, 2);
        EXPECT_EQ(k->color, (Color{200, 0, 0}));
        EXPECT_EQ(k->clip, (Rect{228, 0, 463, 19}));
    }
    // Text inside a band is drawn over it, cut at the band's edges.
    draw(255, 400);
    EXPECT_EQ(strip.pixel(0, 20), grey(191));
    EXPECT_EQ(strip.pixel(0, 13), grey(0));
    EXPECT_EQ(strip.pixel(228, 10), (Color{255, 127, 127})) << "red credits over the bright band";
    EXPECT_EQ(strip.pixel(300, 15), grey(255)) << "below the credits line";
}

TEST_F(ClosingFixture, AFrameDependsOnlyOnLevelAndTime)
{
    start();
    draw(255, 100);
    const Bitmap first = strip;
    const Bitmap firstcover = cover;
    for (int i = 0; i < 5; ++i) draw(uint8_t(40 * i), float(30 * i));
    draw(255, 100);
    EXPECT_EQ(strip.pixels, first.pixels);
    EXPECT_EQ(cover.pixels, firstcover.pixels);

    draw(0, 100);
    EXPECT_EQ(std::count(strip.pixels.begin(), strip.pixels.end(), 0), std::ptrdiff_t(strip.pixels.size())) << "level 0: all black";
    EXPECT_EQ(std::count(cover.pixels.begin(), cover.pixels.end(), 0), std::ptrdiff_t(cover.pixels.size()));
}

TEST_F(ClosingFixture, ShapesTurnEachAtItsOwnPace)
{
    start();
    struct Case {
        float t;
        float angles[3];
    } cases[] = {{0, {0, 0, 0}}, {32, {9.6f, 30, -32}}, {64, {19.2f, 0, -64}}, {96, {28.8f, -30, -96}}};
    for (const Case& c : cases)
        for (int i = 0; i < 3; ++i) {
            draw(255, c.t);
            const Transform& tr = closing.endcover->get(i)->transform;
            EXPECT_NEAR(tr.angle, c.angles[i], 1e-4) << "t " << c.t << " shape " << i;
            EXPECT_FLOAT_EQ(tr.posx, 125.44f);
            EXPECT_FLOAT_EQ(tr.posy, 112.64f);
            EXPECT_FLOAT_EQ(tr.scalex, 0.7f);
            EXPECT_FLOAT_EQ(tr.scaley, 0.7f);
        }
    // The triangle (0, 20) points up: its tip 14 pixels above the placement point.
    draw(255, 0);
    EXPECT_EQ(cover.pixel(125, 100), grey(255));
    EXPECT_EQ(cover.pixel(125, 97), grey(0));
}

TEST_F(ClosingFixture, MissingOrExtraShapes)
{
    // No mesh: a black cover, the strip still runs.
    start("");
    draw(255, 10);
    EXPECT_EQ(std::count(cover.pixels.begin(), cover.pixels.end(), 0), std::ptrdiff_t(cover.pixels.size()));
    EXPECT_EQ(strip.pixel(300, 10), grey(255));

    // A fourth shape keeps its white and its place at the top-left corner.
    closing.end();
    start(triangles(4));
    draw(100, 0);
    EXPECT_EQ(cover.pixel(2, 2), grey(255));
    EXPECT_EQ(cover.pixel(125, 110), grey(100));

    // Before the start and after the end nothing is drawn.
    closing.end();
    EXPECT_EQ(closing.endcover, nullptr);
    EXPECT_TRUE(cover.empty() && strip.empty());
    draw(255, 5);
    EXPECT_TRUE(text.calls.empty());
    ClosingSequence fresh;
    fresh.draw(255, 0, text);
    EXPECT_TRUE(fresh.endcoverbitmap.empty());
}

// The disk's own mesh fills in the level's grey alone: no blended edges.
TEST(ClosingDiskMesh, FillsInTheLevelsGreyOnly)
{
    Archive gfx(std::string(MIRVO_BUILD_DIR) + "/gfx.dat");
    const auto mesh = gfx.find("endcover.asc");
    ASSERT_TRUE(mesh);
    BlockText text;
    ClosingSequence closing;
    closing.start(*mesh, {closinggreets(), closingcredits()}, text);
    ASSERT_EQ(closing.endcover->count(), 3);
    for (uint8_t level : {255, 90})
        for (float t : {0.0f, 77.0f, 400.0f}) {
            closing.draw(level, t, text);
            const Bitmap& b = closing.endcoverbitmap;
            int lit = 0;
            for (int y = 0; y < b.height; ++y)
                for (int x = 0; x < b.width; ++x) {
                    const uint8_t* p = b.at(x, y);
                    ASSERT_TRUE(p[0] == p[1] && p[1] == p[2] && p[3] == 0) << x << "," << y;
                    ASSERT_TRUE(p[0] == 0 || p[0] == level) << x << "," << y;
                    lit += p[0] == level;
                }
            EXPECT_GT(lit, b.width * b.height / 8) << "level " << int(level) << " t " << t;
            EXPECT_LT(lit, b.width * b.height * 3 / 4) << "level " << int(level) << " t " << t;
        }
}

} // namespace mirvo

namespace mirvo {

namespace {

// A text layer of glyphs: each character its own advance (3 to 9 pixels) and
// a mark that may reach a pixel left of its pen, drawn one by one as the real
// layer draws them, so a line drawn from a later character must give the
// same pixels only if its pen is right.
struct GlyphText : TextRenderer {
    static int advance(unsigned char c) { return 3 + c % 7; }
    int textwidth(const Font&, std::string_view text) override
    {
        int width = 0;
        for (unsigned char c : text) width += advance(c);
        return width;
    }
    int textheight(const Font&, std::string_view) override { return 11; }
    void drawtext(Bitmap& dst, const Font& font, int x, int y, std::string_view text, Rect clip) override
    {
        int pen = x;
        for (unsigned char c : text) {
            if (pen > clip.right + 1) break;
            const int column = pen - 1 + c % 3;
            for (int row = y + c % 4; row <= y + 8; ++row)
                if (column >= std::max(clip.left, 0) && column <= std::min(clip.right, dst.width - 1) &&
                    row >= std::max(clip.top, 0) && row <= std::min(clip.bottom, dst.height - 1)) {
                    uint8_t* p = dst.at(column, row);
                    p[0] = uint8_t((p[0] + font.color.b + c) / 2);
                    p[2] = uint8_t((p[2] + font.color.r) / 2);
                }
            pen += advance(c);
        }
    }
};

} // namespace

// A closing line of hundreds of thousands of characters costs a frame what a
// short one does: only the characters near the bands are walked, and the
// strip is the same as drawn from the line's start.
TEST(ClosingScroller, ALongLineIsDrawnFromNearTheBandWithTheSamePixels)
{
    std::string words;
    while (words.size() < 300000) words += "Credits to everybody, " + std::to_string(words.size()) + "! ";
    const ClosingTexts lines{diskgreets(words), diskcredits(words)};
    GlyphText text;
    ClosingSequence stopped, whole;
    stopped.start({}, lines, text);
    whole.start({}, lines, text);
    whole.greetsstops = whole.creditsstops = {}; // no stops: every frame walks from the start
    for (float t : {0.0f, 1000.5f, 50000.0f, 400000.0f, 1.3e6f}) {
        stopped.draw(255, t, text);
        whole.draw(255, t, text);
        EXPECT_EQ(stopped.scrollerbitmap.pixels, whole.scrollerbitmap.pixels) << t;
    }
    BlockText counted;
    ClosingSequence measured;
    measured.start({}, lines, counted);
    for (float t : {1000.5f, 400000.0f}) {
        counted.calls.clear();
        measured.draw(255, t, counted);
        // The characters walked before the band: fewer than a stride and
        // what a glyph may reach.
        for (const BlockText::Call& call : counted.calls) {
            const size_t before = size_t(std::max(0, call.clip.left - call.x)) / 6;
            EXPECT_LE(std::min(call.text.size(), before), ScrollerStops::scrollerstride + 64 / 6 + 1) << t;
        }
    }
}

} // namespace mirvo
