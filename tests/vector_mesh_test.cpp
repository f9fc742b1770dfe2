// The mesh loader: which lines make shapes, vertices and edges, and what a
// damaged or hostile text gives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "vector/ascmesh.h"
#include "vector/mesh.h"

namespace mirvo {

namespace {

using Edges = std::vector<std::pair<int32_t, int32_t>>;

// The dynamic_cast on a reference throws if the element is not a mesh, so a wrong element fails
// the test instead of being read as one.
const MeshElement& shape(const SceneGroup& c, int32_t i) { return dynamic_cast<const MeshElement&>(*c.get(i)); }

Edges edgesof(const MeshElement& e)
{
    Edges out;
    // Edges come out in stored order as (a, b) pairs so whole lists compare at once.
    for (const Edge& d : e.edges.items) out.push_back({d.a, d.b});
    return out;
}

// Two meshes as 3D Studio writes them, with the lines the loader skips.
const char* const twomeshes =
    "Ambient light color: Red=0.3 Green=0.3 Blue=0.3\r\n"
    "Vertex 0:  X: 9 Y: 9 Z: 0\r\n" // before any mesh: ignored
    "Named object: \"square\"\r\n"
    "Tri-mesh, Vertices: 4     Faces: 2\r\n"
    "Vertex list:\r\n"
    "Vertex 0:  X: 0.0000     Y: 0.0000     Z: 5.0000\r\n"
    "Vertex 1:  X: 10.0000     Y: 0.0000     Z: 0.0000\r\n"
    "Vertex 2:  X: 10.0000     Y: 2.5000     Z: 0.0000\r\n"
    "Vertex 3:  X: 0.0000     Y: 2.5000     Z: 0.0000\r\n"
    "Face list:\r\n"
    "Face 0:    A:0 B:1 C:2 AB:1 BC:1 CA:0\r\n"
    "Smoothing:  1\r\n"
    "Face 1:    A:2 B:3 C:0 AB:1 BC:1 CA:0\r\n"
    "Named object: \"Light01\"\r\n"
    "Direct light\r\n"
    "Vertex 4:  X: -1 Y: -2 Z: 0\r\n" // after another object: still the square's
    "Named object: \"tri\"\r\n"
    "Tri-mesh, Vertices: 3     Faces: 1\r\n"
    "Vertex 0:  X: 1 Y: 1 Z: 0\r\n"
    "Vertex 1:  X: 2 Y: 1 Z: 0\r\n"
    "Vertex 2:  X: 1 Y: 2 Z: 0\r\n"
    "Face 0:    A:0 B:1 C:2 AB:1 BC:0 CA:1\r\n";

} // namespace

TEST(MeshLoader, MeshesBecomeWhiteFilledShapesInFileOrder)
{
    SceneGroup c;
    // Vertex 0 before any Tri-mesh line is dropped, while vertex 4 after the light's Named object
    // still joins the square: a Named object line alone starts no new shape.
    loadasc(twomeshes, c);
    ASSERT_EQ(c.count(), 2);

    const MeshElement& square = shape(c, 0);
    // Four listed vertices plus vertex 4 make five.
    ASSERT_EQ(square.vertices.count(), 5);
    EXPECT_EQ(square.vertices.get(2).x, 10.0f);
    EXPECT_EQ(square.vertices.get(2).y, -2.5f) << "y is negated; z is not read";
    EXPECT_EQ(square.vertices.get(4).x, -1.0f);
    EXPECT_EQ(square.vertices.get(4).y, 2.0f);
    // Face 0 keeps AB (0, 1) and BC (1, 2), face 1 keeps AB (2, 3) and BC (3, 0); both CA flags
    // are 0, so the diagonals drop out.
    EXPECT_EQ(edgesof(square), (Edges{{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
    EXPECT_TRUE(square.filled);
    EXPECT_EQ(square.red + square.green + square.blue, 3 * 255);

    const MeshElement& tri = shape(c, 1);
    EXPECT_EQ(tri.vertices.count(), 3);
    EXPECT_EQ(edgesof(tri), (Edges{{0, 1}, {2, 0}})) << "flags 1, 0, 1 keep ab and ca";
}

TEST(MeshLoader, OnlyExactLinesCount)
{
    struct Case {
        const char* text;
        int32_t vertices;
        // Expected vertex count, or -1 when no shape may be made at all.
        Edges edges;
    } cases[] = {
        {"Tri-mesh,\nvertex 0: X: 1 Y: 2 Z: 0\nVertex list:\n", 0, {}},
        {"Tri-mesh,\nVertex 0: X: 1 Y: 2 Z:\n", 0, {}}, // seven words
        {"Tri-mesh,\nFace 0: A:0 B:1 C:2 AB:1 BC:1 CA:\n", 0, {}}, // thirteen words
        {"Tri-mesh,\nFace 0: A:0 B:1 C:2 AB:0 BC:0 CA:0\n", 0, {}},
        {"Tri-mesh,\nFace 0: A:0 B:1 C:2 AB:2 BC:1.0 CA:yes\n", 0, {{1, 2}}}, // only a flag of 1 keeps its edge
        {"Tri-mesh,\nFace 0: A:x B:1.5 C:-3 AB:1 BC:1 CA:1\n", 0, {{0, 2}, {2, -3}, {-3, 0}}}, // stored as read
        {"Tri-mesh,\nVertex 0: X: abc Y: 1e400 Z: 0\n", 1, {}},          // unreadable coordinates are 0
        {"Tri-mesh,\rVertex 0: X: 1 Y: 2 Z: 0\rVertex 1: X: 1 Y: 2 Z: 0", 2, {}}, // CR ends lines too; the last needs no end
        {"TRI-MESH,\nVertex 0: X: 1 Y: 2 Z: 0\n", -1, {}},               // no mesh: nothing
    };
    // In the A:x B:1.5 C:-3 case the indices read as 0, 2 (1.5 rounds to even) and -3, kept
    // unchecked, giving edges (0, 2), (2, -3) and (-3, 0).
    for (const Case& k : cases) {
        SceneGroup c;
        loadasc(k.text, c);
        // TRI-MESH, makes nothing and lowercase vertex adds no vertex, so keywords match only in
        // their exact case.
        if (k.vertices < 0) {
            EXPECT_EQ(c.count(), 0) << k.text;
            continue;
        }
        ASSERT_EQ(c.count(), 1) << k.text;
        EXPECT_EQ(shape(c, 0).vertices.count(), k.vertices) << k.text;
        EXPECT_EQ(edgesof(shape(c, 0)), k.edges) << k.text;
    }

    SceneGroup c;
    // An unreadable X falls to 0 while Y still reads and is negated, 2.5 to -2.5.
    loadasc("Tri-mesh,\nVertex 0: X: abc Y: 2.5 Z: 0\n", c);
    EXPECT_EQ(shape(c, 0).vertices.get(0).x, 0.0f);
    EXPECT_EQ(shape(c, 0).vertices.get(0).y, -2.5f);
}

TEST(MeshLoader, AppendsToWhatTheCollectionHolds)
{
    SceneGroup c;
    // Each Tri-mesh line adds a shape after those already held: one, then two more, three in all.
    loadasc("Tri-mesh,\n", c);
    loadasc("Tri-mesh,\nTri-mesh,\n", c);
    EXPECT_EQ(c.count(), 3);
}

TEST(MeshLoader, CoordinatesBeyondASingleBecomeInfinite)
{
    SceneGroup c;
    // 1e300 and -1e39 lie beyond the largest float and become infinite when stored, with Y's sign
    // flipped after; 3.4e38 is just under the largest float, so it stays finite.
    loadasc("Tri-mesh,\nVertex 0: X: 1e300 Y: 1e300 Z: 0\nVertex 1: X: -1e39 Y: 3.4e38 Z: 0\n", c);
    const MeshElement& s = shape(c, 0);
    EXPECT_EQ(s.vertices.get(0).x, INFINITY);
    EXPECT_EQ(s.vertices.get(0).y, -INFINITY);
    EXPECT_EQ(s.vertices.get(1).x, -INFINITY);
    EXPECT_TRUE(std::isfinite(s.vertices.get(1).y));
}

} // namespace mirvo
