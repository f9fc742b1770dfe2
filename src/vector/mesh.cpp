#include "vector/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mirvo {

void VertexList::project(const Transform& transform)
{
    for (Vertex& v : items) {
        const PointF p = transform.apply(v.x, v.y);
        v.screenx = p.x;
        v.screeny = p.y;
    }
}

bool Edge::setup(const VertexList& vertexlist)
{
    if (a < 0 || a >= vertexlist.count() || b < 0 || b >= vertexlist.count()) return false;
    const Vertex& va = vertexlist.get(a);
    const Vertex& vb = vertexlist.get(b);
    x1 = va.screenx;
    y1 = va.screeny;
    x2 = vb.screenx;
    y2 = vb.screeny;
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const float d = y2 - y1;
    slope = d != 0 ? (x2 - x1) / d : x2 - x1;
    curx = x1;
    return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2) && std::isfinite(slope);
}

void EdgeList::prepare()
{
    const auto usable = std::partition(items.begin(), items.end(), [&](Edge& e) { return vertexlist && e.setup(*vertexlist); });
    std::sort(items.begin(), usable, [](const Edge& p, const Edge& q) { return p.y1 < q.y1; });
    prepared = int32_t(usable - items.begin());
}

void MeshElement::update(int32_t time)
{
    SceneElement::update(time);
    vertices.project(transform);
    edges.prepare();
}

void MeshElement::paint(Bitmap& bitmap)
{
    if (edges.prepared == 0) return;
    if (filled) {
        fill(bitmap);
        return;
    }
    for (int32_t i = 0; i < edges.prepared; ++i) {
        const Edge& e = edges.get(i);
        const Vertex& a = vertices.get(e.a);
        const Vertex& b = vertices.get(e.b);
        drawline(bitmap, roundpoint({a.screenx, a.screeny}), roundpoint({b.screenx, b.screeny}), pen);
    }
}

namespace {

// A crossing rounded to a column, halves to even. Crossings far off the bitmap
// are held at a distance: only their side of it matters.
int32_t column(float x)
{
    constexpr float reach = float(1 << 30);
    return int32_t(std::nearbyint(std::clamp(x, -reach, reach)));
}

} // namespace

void MeshElement::fill(Bitmap& bitmap)
{
    if (bitmap.bytesperpixel != 4 || bitmap.empty()) return;
    const int32_t width = bitmap.width;
    const uint8_t pixel[4] = {blue, green, red, 0};
    Edge* sorted = edges.items.data();
    const int32_t edgecount = edges.prepared;
    Edge* active[maxactiveedges];
    int32_t activecount = 0;
    int32_t next = 0;

    // An edge crosses the rows from the first at or below y1 to the last above
    // y2: leaving its lower end out counts a vertex on a row once, as the end
    // of one edge and the start of the next, and a horizontal edge never.
    // It starts at x1, its x at y1, whatever row it is taken on: only the
    // edges already running at row 0 are moved to their x on that row.
    auto activate = [&](int32_t y) {
        const float row = float(y);
        for (; next < edgecount && sorted[next].y1 <= row; ++next) {
            Edge& e = sorted[next];
            if (e.y2 <= row || activecount == maxactiveedges) continue;
            e.curx = e.x1;
            active[activecount++] = &e;
        }
    };
    activate(0);
    for (int32_t i = 0; i < activecount; ++i) active[i]->curx += (0 - active[i]->y1) * active[i]->slope;

    for (int32_t y = 0; y < bitmap.height; ++y) {
        activate(y);
        const float row = float(y);
        for (int32_t i = 0; i < activecount;) {
            if (row >= active[i]->y2) active[i] = active[--activecount];
            else ++i;
        }
        if (activecount == 0) {
            if (next == edgecount) break;
            continue;
        }
        if (activecount > 1) {
            std::sort(active, active + activecount, [](const Edge* p, const Edge* q) { return p->curx < q->curx; });
            uint8_t* line = bitmap.row(y);
            for (int32_t k = 0; k + 1 < activecount; k += 2) {
                int32_t xa = column(active[k]->curx);
                int32_t xb = column(active[k + 1]->curx);
                if (xa >= width) break;
                if (xb < 0) continue;
                xa = std::max(xa, 0);
                xb = std::min(xb, width - 1);
                for (int32_t x = xa; x <= xb; ++x) std::memcpy(line + size_t(x) * 4, pixel, 4);
            }
        }
        for (int32_t i = 0; i < activecount; ++i) active[i]->curx += active[i]->slope;
    }
}

} // namespace mirvo
