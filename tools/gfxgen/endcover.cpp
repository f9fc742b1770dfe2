/*
 * Builds flat meshes for the end cover from a line-based description, prints them in the text
 * scene format, and renders a preview. readendcover opens a mesh at each shape line and passes
 * each following band line to addband, which appends vertices and triangles to that mesh. ascscene
 * prints the vertices and faces with their outline flags, and renderendcover fills the outline
 * edges even-odd at each mesh's angle. Vertices always come in outer/inner pairs, and the face
 * order inside each quad decides which edges lie on the rims.
 */
#include "endcover.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace mirvo {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// One band: a ring sector from degrees from to to, split into segments quads between radii inner
// and outer. It can have cosine waves on either rim (count lobes per turn, depth in radius units),
// an arch bulging the outer rim over the sweep, a twist turning the outer rim, and repeat copies
// spread evenly around the circle.
struct Band {
    int segments = 0;
    float from = 0, to = 360, inner = 0, outer = 0;
    int outercount = 0, innercount = 0, repeat = 1;
    float outerdepth = 0, innerdepth = 0, arch = 0, twist = 0;
};

// Appends one band (and its turned copies) to the mesh: quads between the
// inner and outer edge, each split into two triangles. Only the edges on the
// rims, and the ends of a segment, are outline.
void addband(Mesh& m, const Band& b)
{
    // A sweep of 360 degrees (within 0.001) closes the ring: the last segment joins the first
    // point instead of adding a duplicate.
    const bool closed = std::fabs(b.to - b.from - 360) < 1e-3f;
    for (int copy = 0; copy < b.repeat; ++copy) {
        // With repeat 3 the copies turn by 0, 120 and 240 degrees. The waves use deg without the
        // turn, so every copy has the same shape.
        const float turn = 360.0f * copy / b.repeat;
        // Vertex base + 2i is the outer point of step i and base + 2i + 1 its inner point.
        const int base = int(m.x.size());
        const int n = b.segments;
        const int points = closed ? n : n + 1;
        for (int i = 0; i < points; ++i) {
            const float t = float(i) / n;
            const float deg = b.from + (b.to - b.from) * t;
            const float a = (deg + turn) * pi / 180;
            // The arch term is zero at both ends of the sweep and full at its middle, where t =
            // 0.5.
            const float ro = b.outer + b.outerdepth * std::cos(b.outercount * deg * pi / 180) + b.arch * std::sin(pi * t);
            const float ri = b.inner + b.innerdepth * std::cos(b.innercount * deg * pi / 180);
            // Twist moves only the outer point, shearing each quad.
            const float ao = a + b.twist * pi / 180;
            m.x.push_back(ro * std::cos(ao));
            m.y.push_back(ro * std::sin(ao));
            m.x.push_back(ri * std::cos(a));
            m.y.push_back(ri * std::sin(a));
        }
        for (int i = 0; i < n; ++i) {
            // In a closed ring the last quad wraps to point 0; for example, n = 4 gives j = 0 for
            // i = 3.
            const int j = closed ? (i + 1) % n : i + 1;
            const int o0 = base + 2 * i, i0 = o0 + 1, o1 = base + 2 * j, i1 = o1 + 1;
            const bool firstend = !closed && i == 0, lastend = !closed && i == n - 1;
            // Each quad is split along the diagonal o0 to i1, which is not outline in either
            // triangle. The outer rim o0 to o1 and the inner rim i1 to i0 are always outline; the
            // radial ends are outline only on the last and first segments of an open band.
            m.faces.push_back({o0, o1, i1, true, lastend, false});
            m.faces.push_back({i1, i0, o0, true, firstend, false});
        }
    }
}

} // namespace

std::vector<Mesh> readendcover(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<Mesh> meshes;
    std::string line;
    int lineno = 0;
    while (std::getline(in, line)) {
        ++lineno;
        std::istringstream w(line);
        std::string kind;
        // Blank lines and lines whose first word starts with # are skipped.
        if (!(w >> kind) || kind[0] == '#') continue;
        auto fail = [&] { return std::runtime_error(path + ":" + std::to_string(lineno) + ": cannot read \"" + line + "\""); };
        if (kind == "shape") {
            Mesh m;
            if (!(w >> m.name)) throw fail();
            // Every band after this line, up to the next shape line, goes into this mesh.
            meshes.push_back(m);
            continue;
        }
        // A band before any shape has no mesh to join, so it fails like an unknown word.
        if (kind != "band" || meshes.empty()) throw fail();
        Band b;
        if (!(w >> b.segments >> b.from >> b.to >> b.inner >> b.outer) || b.segments < 1 || b.inner >= b.outer) throw fail();
        std::string opt;
        // Optional words may come in any order, each followed by its numbers; a repeated word
        // overrides the earlier one.
        while (w >> opt) {
            bool ok = true;
            if (opt == "outerwave") ok = bool(w >> b.outercount >> b.outerdepth);
            else if (opt == "innerwave") ok = bool(w >> b.innercount >> b.innerdepth);
            else if (opt == "arch") ok = bool(w >> b.arch);
            else if (opt == "twist") ok = bool(w >> b.twist);
            else if (opt == "repeat") ok = bool(w >> b.repeat) && b.repeat >= 1;
            else ok = false;
            if (!ok) throw fail();
        }
        addband(meshes.back(), b);
    }
    return meshes;
}

std::string ascscene(const std::vector<Mesh>& meshes)
{
    std::string out = "Ambient light color: Red=0.3 Green=0.3 Blue=0.3\r\n\r\n";
    char buf[160];
    for (const Mesh& m : meshes) {
        // The vertex count uses x only; addband always grows x and y together.
        std::snprintf(buf, sizeof buf, "Named object: \"%s\"\r\nTri-mesh, Vertices: %zu     Faces: %zu\r\nVertex list:\r\n", m.name.c_str(), m.x.size(), m.faces.size());
        out += buf;
        for (size_t i = 0; i < m.x.size(); ++i) {
            // Tidy zeros: a value like -0.0000 would read the same but looks odd.
            const float x = std::fabs(m.x[i]) < 5e-5f ? 0 : m.x[i], y = std::fabs(m.y[i]) < 5e-5f ? 0 : m.y[i];
            std::snprintf(buf, sizeof buf, "Vertex %zu:  X: %.4f     Y: %.4f     Z: 0.0000\r\n", i, x, y);
            out += buf;
        }
        out += "Face list:\r\n";
        for (size_t i = 0; i < m.faces.size(); ++i) {
            const MeshFace& f = m.faces[i];
            std::snprintf(buf, sizeof buf, "Face %zu:    A:%d B:%d C:%d AB:%d BC:%d CA:%d\r\nSmoothing:  1\r\n", i, f.a, f.b, f.c, int(f.ab), int(f.bc), int(f.ca));
            out += buf;
        }
        out += "\r\n";
    }
    return out;
}

Image renderendcover(const std::vector<Mesh>& meshes, const std::vector<float>& angles)
{
    constexpr int side = 256;
    Image img(side, side);
    for (size_t k = 0; k < meshes.size(); ++k) {
        const Mesh& m = meshes[k];
        // A mesh with no angle of its own is drawn unturned.
        const float a = (k < angles.size() ? angles[k] : 0) * pi / 180;
        // As loaded: y flips so the model's y points up; a positive angle
        // turns counter-clockwise on screen.
        std::vector<float> sx(m.x.size()), sy(m.x.size());
        for (size_t i = 0; i < m.x.size(); ++i) {
            const float x = m.x[i], y = -m.y[i];
            sx[i] = 125.44f + 0.7f * (x * std::cos(a) + y * std::sin(a));
            // y is negated, rotated by a, scaled by 0.7 and moved to (125.44, 112.64). For
            // example, (10, 0) at 90 degrees lands at (125.44, 105.64), straight up.
            sy[i] = 112.64f + 0.7f * (-x * std::sin(a) + y * std::cos(a));
        }
        // Only outline edges bound the fill, so the inner diagonals never split a span.
        std::vector<std::pair<int, int>> edges;
        for (const MeshFace& f : m.faces) {
            if (f.ab) edges.push_back({f.a, f.b});
            if (f.bc) edges.push_back({f.b, f.c});
            if (f.ca) edges.push_back({f.c, f.a});
        }
        // Sampled as the program fills: row y at y itself, each edge from its
        // upper end down to just above its lower end, crossings rounded
        // halves to even and both span ends drawn.
        for (int y = 0; y < side; ++y) {
            const float py = float(y);
            std::vector<float> xs;
            for (auto [p, q] : edges) {
                const float y0 = sy[size_t(p)], y1 = sy[size_t(q)];
                // The half-open test counts a vertex lying exactly on the row once, and skips
                // horizontal edges.
                if ((y0 <= py) != (y1 <= py)) xs.push_back(sx[size_t(p)] + (py - y0) / (y1 - y0) * (sx[size_t(q)] - sx[size_t(p)]));
            }
            std::sort(xs.begin(), xs.end());
            // Sorted crossings pair up into spans, clipped to the picture; an odd last crossing is
            // left unused.
            for (size_t i = 0; i + 1 < xs.size(); i += 2)
                for (int x = std::max(0, int(std::nearbyint(xs[i]))); x <= std::min(side - 1, int(std::nearbyint(xs[i + 1]))); ++x) img.at(x, y) = {255, 255, 255};
        }
    }
    return img;
}

} // namespace mirvo
