#pragma once
#include <cstdint>
#include <vector>

#include "vector/scene.h"

namespace mirvo {

// A flat polygon shape: vertices and the edges between them, mapped through
// the element's transform every update and filled even-odd into a 32-bit
// bitmap in one solid colour.

struct Vertex {
    float x = 0, y = 0;             // element coordinates
    float screenx = 0, screeny = 0; // after the transform, set by project
};

struct VertexList {
    std::vector<Vertex> items;

    void add(float x, float y) { items.push_back({x, y}); }
    int32_t count() const { return int32_t(items.size()); }
    const Vertex& get(int32_t i) const { return items[size_t(i)]; }
    void project(const Transform& transform);
};

// One edge as the fill walks it: upper end (x1, y1), lower end (x2, y2), the
// change of x per row and x on the row being filled.
struct Edge {
    int32_t a = 0, b = 0; // vertex numbers as loaded
    float slope = 0;
    float curx = 0;
    float x1 = 0, y1 = 0;
    float x2 = 0, y2 = 0;

    Edge() = default;
    Edge(int32_t a, int32_t b) : a(a), b(b) {}
    // Takes the screen positions of its ends. False when an end is not a
    // vertex of the list, or when the edge cannot be placed on a bitmap at all
    // (an end or the slope is not a finite number); such an edge is left out.
    bool setup(const VertexList& vertexlist);
};

struct EdgeList {
    std::vector<Edge> items;
    const VertexList* vertexlist = nullptr;
    // Edges at the front of items that take part in the fill, after prepare.
    int32_t prepared = 0;

    explicit EdgeList(const VertexList* vertexlist) : vertexlist(vertexlist) {}
    void add(int32_t a, int32_t b) { items.emplace_back(a, b); }
    int32_t count() const { return int32_t(items.size()); }
    const Edge& get(int32_t i) const { return items[size_t(i)]; }
    // Sets every edge up and sorts the usable ones by y1 to the front.
    void prepare();
};

// Active edges one row of the fill can hold; further crossings are ignored.
constexpr int maxactiveedges = 1024;

class MeshElement : public SceneElement {
public:
    // Key tracks and matrix, then the vertices projected and the edges prepared.
    void update(int32_t time) override;
    // Filled: row y meets the edges with y1 <= y < y2; the crossings, sorted
    // and rounded, give spans from the first to the second, the third to the
    // fourth and so on, both columns included, clipped to the bitmap.
    // Otherwise the edges as lines in the pen's colour.
    void paint(Bitmap& bitmap) override;

    VertexList vertices;
    EdgeList edges{&vertices};
    bool filled = true;
    uint8_t red = 255, green = 255, blue = 255;

private:
    void fill(Bitmap& bitmap);
};

} // namespace mirvo
