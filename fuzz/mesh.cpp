// Loads arbitrary text as the end-cover mesh and fills its shapes as the
// closing sequence turns them, into a small bitmap they reach past on every
// side: nothing may be drawn outside it, and every pixel is black or a shape's
// own colour, never a blend.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vector/ascmesh.h"
#include "vector/mesh.h"

namespace mirvo {

namespace {

constexpr uint8_t shapegrey = 200;

void check(const Bitmap& b)
{
    for (size_t i = 0; i < b.pixels.size(); i += 4) {
        const uint8_t* p = &b.pixels[i];
        if (p[0] != p[1] || p[1] != p[2] || p[3] != 0 || (p[0] != 0 && p[0] != shapegrey)) std::abort();
    }
}

} // namespace

} // namespace mirvo

using namespace mirvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SceneGroup scene;
    loadasc(std::string_view(reinterpret_cast<const char*>(data), size), scene);
    Bitmap b(48, 40, 4);
    // Two turns the input picks; the disk's shapes (radius up to 160) overlap
    // the bitmap's borders at this scale.
    const float turns[2] = {0, size ? float(data[size - 1]) * 7.3f : 0};
    for (float angle : turns) {
        for (int32_t i = 0; i < scene.count(); ++i) {
            auto& shape = static_cast<MeshElement&>(*scene.get(i));
            shape.transform.angle = angle * float(i + 1);
            shape.transform.posx = 24.5f;
            shape.transform.posy = 18.3f;
            shape.transform.scalex = shape.transform.scaley = 0.2f;
            shape.red = shape.green = shape.blue = shapegrey;
        }
        scene.update(0);
        scene.paint(b);
        check(b);
    }
    // The edges as lines.
    for (int32_t i = 0; i < scene.count(); ++i) static_cast<MeshElement&>(*scene.get(i)).filled = false;
    scene.paint(b);
    return 0;
}
