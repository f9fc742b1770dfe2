// mkicon GFX.DAT OUTFOLDER: the desktop icons of the disk, cut from its own
// front cover (its sun over the grid) and scaled down to the
// usual icon sizes, as OUTFOLDER/<size>/mirvo2.png.
#include <cstdio>
#include <filesystem>
#include <string>

#include "frames/picture.h"
#include "archives/archive.h"
#include "platform/png.h"

namespace mirvo {

namespace {

// The square of the cover the icon shows: the striped sun over the grid.
constexpr int cropleft = 192, croptop = 184, cropside = 256; // never less than the largest icon

// Box-filtered: every icon pixel is the mean of the cover pixels it covers.
Bitmap scaled(const Bitmap& cover, int side)
{
    Bitmap icon(side, side);
    for (int y = 0; y < side; ++y) {
        const int y0 = croptop + y * cropside / side, y1 = croptop + (y + 1) * cropside / side;
        for (int x = 0; x < side; ++x) {
            const int x0 = cropleft + x * cropside / side, x1 = cropleft + (x + 1) * cropside / side;
            unsigned sum[3] = {0, 0, 0}, n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++n)
                    for (int c = 0; c < 3; ++c) sum[c] += cover.at(sx, sy)[c];
            for (int c = 0; c < 3; ++c) icon.at(x, y)[c] = uint8_t((sum[c] + n / 2) / n);
        }
    }
    return icon;
}

} // namespace

} // namespace mirvo

using namespace mirvo;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkicon GFX.DAT OUTFOLDER\n");
        return 2;
    }
    try {
        Archive gfx(argv[1]);
        const auto bytes = gfx.find("frontcover.jpg");
        const auto cover = bytes ? loadjpegbitmap(*bytes) : std::nullopt;
        if (!cover || cover->width < cropleft + cropside || cover->height < croptop + cropside) {
            std::fprintf(stderr, "mkicon: %s has no front cover of 640 x 480\n", argv[1]);
            return 1;
        }
        for (int side : {48, 64, 128, 256}) {
            const std::string folder = std::string(argv[2]) + "/" + std::to_string(side) + "x" + std::to_string(side);
            std::filesystem::create_directories(folder);
            if (!savepng(scaled(*cover, side), folder + "/mirvo2.png")) {
                std::fprintf(stderr, "mkicon: cannot write %s/mirvo2.png\n", folder.c_str());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkicon: %s\n", e.what());
        return 1;
    }
    return 0;
}
