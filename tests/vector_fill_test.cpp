// The polygon fill checked against a direct per-pixel even-odd test, and its
// behaviour on damaged shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vector/mesh.h"

namespace mirvo {

namespace {

using Outline = std::vector<PointF>;
using Shape = std::vector<Outline>;

// A shape as the loader makes it: every outline closed by its own edges.
void build(MeshElement& e, const Shape& shape)
{
    for (const Outline& o : shape) {
        const int32_t base = e.vertices.count();
        for (size_t i = 0; i < o.size(); ++i) {
            e.vertices.add(o[i].x, o[i].y);
            e.edges.add(base + int32_t(i), base + int32_t((i + 1) % o.size()));
        }
    }
}

// A bitmap with guard bytes after its last row, to see writes past its end.
constexpr size_t guard = 4096;
Bitmap guarded(int w, int h, int bpp = 4)
{
    Bitmap b(w, h, bpp);
    b.pixels.resize(b.pixels.size() + guard, 0xEE);
    return b;
}
bool guardintact(const Bitmap& b)
{
    for (size_t i = b.pixels.size() - guard; i < b.pixels.size(); ++i)
        if (b.pixels[i] != 0xEE) return false;
    return true;
}

Bitmap paintshape(const Shape& shape, int w, int h)
{
    MeshElement e;
    build(e, shape);
    e.update(0);
    Bitmap b = guarded(w, h);
    e.paint(b);
    EXPECT_TRUE(guardintact(b));
    return b;
}

// Even-odd straight from the geometry: row y meets an edge when its upper end
// is at or above the row and its lower end below; a pixel is inside when an
// odd number of the row's rounded crossings lie left of it, or one lies on it
// (a span holds both its end columns).
bool inside(const Shape& shape, int x, int y)
{
    int left = 0;
    bool on = false;
    for (const Outline& o : shape)
        for (size_t i = 0; i < o.size(); ++i) {
            PointF p = o[i], q = o[(i + 1) % o.size()];
            if (p.y > q.y) std::swap(p, q);
            if (!(p.y <= y && y < q.y)) continue;
            const double cx = p.x + (double(y) - p.y) * (double(q.x) - p.x) / (double(q.y) - p.y);
            const long c = std::lrint(cx);
            if (c < x) ++left;
            on = on || c == x;
        }
    return left % 2 == 1 || on;
}

constexpr Color white{255, 255, 255};

} // namespace

TEST(PolygonFill, MatchesEvenOddPixelByPixel)
{
    struct Case {
        const char* what;
        Shape shape;
    } cases[] = {
        {"square whose horizontal sides lie between rows", {{{0, -0.5f}, {10, -0.5f}, {10, 9.5f}, {0, 9.5f}}}},
        {"square with a square hole, sides on rows", {{{2, 2}, {20, 2}, {20, 16}, {2, 16}}, {{6, 6}, {14, 6}, {14, 12}, {6, 12}}}},
        {"two triangles sharing an edge", {{{2, 2}, {18, 2}, {2, 18}}, {{18, 2}, {2, 18}, {18, 18}}}},
        {"diamond through pixel centres, tips on rows", {{{10, 0}, {18, 8}, {10, 16}, {2, 8}}}},
        {"crossings on half pixels round to even", {{{3, 0}, {11, 0}, {16, 10}, {8, 10}}}},
        {"notch with a vertex on a row", {{{2, 2}, {20, 2}, {13, 9}, {20, 16}, {2, 16}}}},
        {"U with horizontal edges on rows", {{{2, 4}, {8, 4}, {8, 8}, {14, 8}, {14, 4}, {20, 4}, {20, 14}, {2, 14}}}},
        {"islands side by side", {{{1, 1}, {5, 1}, {5, 5}, {1, 5}}, {{8, 3}, {12, 3}, {12, 7}, {8, 7}}}},
        {"ring cut by all four sides", {{{-4, 10}, {12, -6}, {28, 10}, {12, 26}}, {{12, 4}, {18, 10}, {12, 16}, {6, 10}}}},
        {"past the left and right sides only", {{{-7.5f, 3}, {30.5f, 3}, {30.5f, 12}, {-7.5f, 12}}}},
        {"entirely left of the bitmap", {{{-20, 2}, {-3, 2}, {-3, 12}, {-20, 12}}}},
        {"entirely right of the bitmap", {{{26, 2}, {40, 2}, {40, 12}, {26, 12}}}},
        {"entirely below the bitmap", {{{2, 30}, {10, 30}, {10, 40}, {2, 40}}}},
        {"self-crossing bow tie", {{{2, 2}, {18, 18}, {18, 2}, {2, 18}}}},
    };
    constexpr int w = 24, h = 20;
    for (const Case& c : cases) {
        const Bitmap b = paintshape(c.shape, w, h);
        std::string diff;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((b.pixel(x, y) == white) != inside(c.shape, x, y))
                    diff += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        EXPECT_EQ(diff, "") << c.what;
    }
}

TEST(PolygonFill, SpansIncludeBothEndColumns)
{
    // Two nested squares: the ring between them, and inside the inner square
    // only its side columns.
    const Bitmap b = paintshape({{{0, -0.5f}, {10, -0.5f}, {10, 9.5f}, {0, 9.5f}}, {{3, 2.5f}, {7, 2.5f}, {7, 6.5f}, {3, 6.5f}}}, 16, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool square = y <= 9 && x <= 10;
            const bool hole = y >= 3 && y <= 6 && x > 3 && x < 7;
            EXPECT_EQ(b.pixel(x, y) == white, square && !hole) << x << "," << y;
        }
}

TEST(PolygonFill, EdgesTakenBelowRowZeroStartAtTheirUpperEnd)
{
    // x at the first row is the edge's x at y1, not at the row: the edge from
    // (0, 0.5) is first used on row 1 with x 0 and reaches x 9 on row 10.
    const Bitmap late = paintshape({{{0, 0.5f}, {10, 10.5f}, {20, 10.5f}, {20, 0.5f}}}, 24, 14);
    for (int y = 0; y < 14; ++y) {
        int first = -1;
        for (int x = 23; x >= 0; --x)
            if (late.pixel(x, y) == white) first = x;
        EXPECT_EQ(first, y >= 1 && y <= 10 ? y - 1 : -1) << "row " << y;
    }
    // An edge already running at row 0 starts there at its true x.
    const Bitmap early = paintshape({{{0, -10}, {10, 10}, {20, 10}, {20, -10}}}, 24, 4);
    EXPECT_NE(early.pixel(5, 0), Color{});
    EXPECT_EQ(early.pixel(4, 0), Color{});
}

TEST(PolygonFill, WritesTheColourAndAZeroFourthByte)
{
    MeshElement e;
    build(e, {{{1, 1}, {3, 1}, {3, 3}, {1, 3}}});
    e.red = 10;
    e.green = 20;
    e.blue = 30;
    e.update(0);
    Bitmap b(5, 5, 4);
    std::fill(b.pixels.begin(), b.pixels.end(), 0xAB);
    e.paint(b);
    const uint8_t* p = b.at(2, 1);
    EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{30, 20, 10, 0}));
    EXPECT_EQ(*b.at(0, 0), 0xAB);

    // Painting again without an update gives the same picture.
    const std::vector<uint8_t> first = b.pixels;
    e.paint(b);
    EXPECT_EQ(b.pixels, first);
}

TEST(PolygonFill, UnpairedCrossingDrawsNothing)
{
    MeshElement e;
    for (float x : {2.0f, 8.0f, 14.0f}) {
        e.vertices.add(x, 0);
        e.vertices.add(x, 10);
        e.edges.add(e.vertices.count() - 2, e.vertices.count() - 1);
    }
    e.update(0);
    Bitmap b(20, 12, 4);
    e.paint(b);
    EXPECT_EQ(b.pixel(8, 5), white);
    EXPECT_EQ(b.pixel(9, 5), Color{});
    EXPECT_EQ(b.pixel(14, 5), Color{});
}

TEST(PolygonFill, OutlineModeDrawsEdgesInThePen)
{
    MeshElement e;
    build(e, {{{1, 1}, {6, 1}, {6, 4}}});
    e.filled = false;
    e.pen = {0, 200, 0};
    e.update(0);
    Bitmap b(8, 6, 4);
    e.paint(b);
    EXPECT_EQ(b.pixel(1, 1), (Color{0, 200, 0}));
    EXPECT_EQ(b.pixel(6, 2), (Color{0, 200, 0}));
    EXPECT_EQ(b.pixel(3, 3), Color{});
}

TEST(PolygonFill, DamagedShapesStayInsideTheBitmap)
{
    const float inf = INFINITY, nan = NAN;
    struct Case {
        const char* what;
        std::vector<PointF> vertices;
        std::vector<std::pair<int32_t, int32_t>> edges;
        int32_t filledrow; // a row that must come out filled, or -1
    } cases[] = {
        {"edges naming missing vertices", {{2, 0}, {2, 10}, {9, 0}, {9, 10}}, {{0, 1}, {2, 3}, {-1, 0}, {4, 1}, {1, 2147483647}}, 5},
        {"infinite and undefined coordinates", {{2, 0}, {2, 10}, {9, 0}, {9, 10}, {inf, 1}, {nan, 2}, {3, -inf}}, {{0, 1}, {2, 3}, {4, 0}, {5, 1}, {6, 2}, {4, 6}}, 5},
        {"enormous coordinates", {{-3e38f, -3e38f}, {3e38f, 3e38f}, {3e38f, -3e38f}, {-1e30f, 1e30f}, {1e30f, 5}}, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 0}}, -1},
        {"spikes far above and below", {{2, -1e9f}, {8, 1e9f}, {14, -1e9f}}, {{0, 1}, {1, 2}, {2, 0}}, 3},
    };
    for (const Case& c : cases) {
        MeshElement e;
        for (PointF v : c.vertices) e.vertices.add(v.x, v.y);
        for (auto [a, bb] : c.edges) e.edges.add(a, bb);
        e.update(0);
        Bitmap b = guarded(16, 12);
        e.paint(b);
        EXPECT_TRUE(guardintact(b)) << c.what;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                const Color p = b.pixel(x, y);
                EXPECT_TRUE(p == white || p == Color{}) << c.what;
            }
        if (c.filledrow >= 0) {
            EXPECT_EQ(b.pixel(5, c.filledrow), white) << c.what;
        }
    }

    // More edges on a row than the active list holds: the rest are ignored.
    MeshElement many;
    for (int i = 0; i < 3000; ++i) {
        many.vertices.add(float(i % 40) - 10, -1);
        many.vertices.add(float(i % 40) - 10, 20);
        many.edges.add(2 * i, 2 * i + 1);
    }
    many.update(0);
    Bitmap b = guarded(16, 12);
    many.paint(b);
    EXPECT_TRUE(guardintact(b));

    // Before its first update, and into bitmaps it cannot fill, it paints nothing.
    MeshElement fresh;
    build(fresh, {{{0, 0}, {8, 0}, {8, 8}}});
    Bitmap untouched(8, 8, 4);
    fresh.paint(untouched);
    fresh.update(0);
    Bitmap rgb(8, 8, 3), none;
    fresh.paint(rgb);
    fresh.paint(none);
    EXPECT_EQ(untouched.pixels, std::vector<uint8_t>(8 * 8 * 4, 0));
    EXPECT_EQ(rgb.pixels, std::vector<uint8_t>(8 * 8 * 3, 0));
}

} // namespace mirvo
