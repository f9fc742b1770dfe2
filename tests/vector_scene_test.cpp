// Scene elements: the transform's matrix, key tracks and their
// interpolation, and how a collection updates and paints its elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vector/scene.h"

namespace mirvo {

namespace {

// The matrix is recomputed on the copy before apply, since apply maps through the matrix, which
// follows the fields only after a recompute.
PointF transformed(Transform t, float x, float y)
{
    t.recompute();
    return t.apply(x, y);
}

// Tracks loop unless a test asks otherwise.
KeyTrack track(std::vector<TrackKey> keys, bool loop = true)
{
    KeyTrack k;
    k.keys = std::move(keys);
    k.loop = loop;
    return k;
}

// Records the order of calls into a shared log.
struct Probe : SceneElement {
    Probe(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void update(int32_t time) override { log.push_back("update " + name + " " + std::to_string(time)); }
    void paint(Bitmap&) override { log.push_back("paint " + name); }
    std::vector<std::string>& log;
    std::string name;
};

} // namespace

// A quarter turn takes (1, 0) to (0, -1) because y points down. Scale 0.7 puts (10, 0) 7 right of
// the position, 125.44 to 132.44. Turning comes before scaling, so (1, 0) turns to (0, -1) and y
// scale 3 gives (0, -3).
TEST(Transform, MapsPointsAsTurnedScaledAndPlaced)
{
    struct Case {
        const char* what;
        Transform t;
        float x, y;
        PointF expected;
    } cases[] = {
        {"identity", {}, 3, 4, {3, 4}},
        {"quarter turn counter-clockwise, y down", {.angle = 90}, 1, 0, {0, -1}},
        {"closing placement", {.posx = 125.44f, .posy = 112.64f, .scalex = 0.7f, .scaley = 0.7f}, 10, 0, {132.44f, 112.64f}},
        {"half turn about a centre", {.centerx = 10, .centery = 10, .angle = 180}, 20, 10, {0, 10}},
        {"scales along the screen axes after turning", {.scalex = 2, .scaley = 3, .angle = 90}, 1, 0, {0, -3}},
        {"scale about the centre", {.centerx = 5, .centery = 5, .scalex = 2, .scaley = 2}, 6, 7, {7, 9}},
    };
    for (const Case& c : cases) {
        const PointF p = transformed(c.t, c.x, c.y);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << c.what;
    }
}

TEST(KeyTrack, SearchBracketsTheWrappedTime)
{
    const KeyTrack looping = track({{0, 0, 0}, {100, 10, 20}, {200, 30, 40}});
    struct Case {
        int32_t time;
        int32_t lo, hi, wrapped;
    } cases[] = {{250, 0, 1, 50}, {100, 1, 2, 100}, {150, 1, 2, 150}, {200, 0, 1, 0}, {0, 0, 1, 0}};
    // Looping time wraps by the last key's time, 200: 250 becomes 50 between keys 0 and 1, and 200
    // becomes 0. A time equal to a key, 100, brackets from that key upward.
    for (const Case& c : cases) {
        const auto s = looping.search(c.time);
        ASSERT_TRUE(s) << c.time;
        EXPECT_EQ(s->lo, c.lo) << c.time;
        EXPECT_EQ(s->hi, c.hi) << c.time;
        EXPECT_EQ(s->time, c.wrapped) << c.time;
    }

    // Without looping, times before the first key pin both ends to key 0 and times past the last
    // pin both to key 1.
    const KeyTrack once = track({{40, 1, 2}, {80, 3, 4}}, false);
    EXPECT_EQ(once.search(10)->lo, 0);
    EXPECT_EQ(once.search(10)->hi, 0);
    EXPECT_EQ(once.search(500)->lo, 1);
    EXPECT_EQ(once.search(500)->hi, 1);
    // An empty track gives no bracket, and an index past the keys gives no key.
    EXPECT_FALSE(KeyTrack{}.search(5));
    EXPECT_EQ(once.key(2), nullptr);
}

TEST(KeyTrack, ElementFollowsItsTracksAtPositiveTimes)
{
    SceneElement e;
    e.poskeys = track({{0, 0, 0}, {100, 10, 20}, {200, 30, 40}});
    e.anglekeys = track({{40, 90, 0}, {80, 180, 0}}, false);
    struct Case {
        int32_t time;
        float posx, posy, angle;
    } cases[] = {
        {250, 5, 10, 180}, // wraps to 50: halfway between the first two keys; angle past its last key
        {150, 20, 30, 180},
        {60, 6, 12, 135},
        {10, 1, 2, 90},    // angle before its first key
        {1000, 0, 0, 180}, // wraps to 0
    };
    // At 60 the position is 60/100 of the way to (10, 20), so (6, 12), and the angle from each
    // key's first value is halfway from 90 to 180 between 40 and 80: 135. At 1000, wrapping by 200
    // leaves 0, so (0, 0).
    for (const Case& c : cases) {
        e.update(c.time);
        EXPECT_FLOAT_EQ(e.transform.posx, c.posx) << c.time;
        EXPECT_FLOAT_EQ(e.transform.posy, c.posy) << c.time;
        EXPECT_FLOAT_EQ(e.transform.angle, c.angle) << c.time;
    }

    // Time 0 and negative times only recompute the matrix.
    e.transform.posx = 7;
    e.transform.angle = 0;
    for (int32_t t : {0, -50}) {
        e.update(t);
        EXPECT_EQ(e.transform.posx, 7) << t;
        // The origin maps to x 7, so the matrix follows posx even when the tracks are skipped.
        EXPECT_EQ(e.transform.apply(0, 0).x, 7) << t;
    }

    // Keys sharing a time hold the earlier key's values instead of dividing by zero.
    SceneElement twin;
    twin.poskeys = track({{0, 0, 0}, {10, 1, 1}, {10, 2, 2}, {20, 3, 3}}, false);
    twin.update(10);
    EXPECT_EQ(twin.transform.posx, 1);
}

TEST(ElementCollection, UpdatesItselfThenEachAndPaintsInOrder)
{
    std::vector<std::string> log;
    SceneGroup c;
    c.add(std::make_unique<Probe>(log, "a"));
    c.add(std::make_unique<Probe>(log, "b"));
    c.poskeys = track({{0, 0, 0}, {10, 100, 100}}, false);
    // At 5 of 10 the collection's own position goes halfway from 0 to 100 before its children
    // update in the order added; painting runs in that same order.
    c.update(5);
    Bitmap b(4, 4, 4);
    c.paint(b);
    EXPECT_EQ(log, (std::vector<std::string>{"update a 5", "update b 5", "paint a", "paint b"}));
    EXPECT_EQ(c.transform.posx, 50) << "the collection runs its own tracks";
    EXPECT_EQ(c.count(), 2);
    // Index 2 is past the two children and gives null.
    EXPECT_EQ(c.get(2), nullptr);
}

TEST(ElementCollection, PlainElementDrawsItsAxes)
{
    SceneElement e;
    e.transform.posx = 2;
    e.transform.posy = 3;
    // Axes 5 pixels long at scale 0.05 mean an unscaled axis of 100.
    e.transform.scalex = e.transform.scaley = 0.05f; // axes 5 pixels long
    e.pen = {255, 0, 0};
    e.update(0);
    Bitmap b(10, 10, 4);
    e.paint(b);
    // x axis from (7, 3) toward the origin, then y axis from (2, 3) to (2, 8),
    // each leaving out its last point.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool onx = y == 3 && x >= 3 && x <= 7;
            const bool ony = x == 2 && y >= 3 && y <= 7;
            // Every other pixel must stay zero, so each axis is one pixel wide.
            EXPECT_EQ(b.pixel(x, y), ((onx || ony) ? Color{255, 0, 0} : Color{})) << x << "," << y;
        }
}

} // namespace mirvo
