// gfxgen: draws every picture of "gfx.dat" from the sources in assets/gfx.
//   gfxgen SOURCEDIR OUTDIR [PREVIEWDIR]
// With PREVIEWDIR it also writes PNG views for looking at the work: each skin
// with its control places outlined and with mock controls, the buttons over
// their places, the layers, the icons enlarged and the end cover filled.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "buttons.h"
#include "cover.h"
#include "endcover.h"
#include "grids.h"
#include "layout.h"
#include "preview.h"
#include "skins.h"
#include "writers.h"

using namespace mirvo;

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: gfxgen SOURCEDIR OUTDIR [PREVIEWDIR]\n");
        return 2;
    }
    const std::string src = argv[1], out = argv[2];
    const std::string preview = argc == 4 ? argv[3] : "";
    try {
        std::filesystem::create_directories(out);
        if (!preview.empty()) std::filesystem::create_directories(preview);
        const std::vector<SkinLayout> layout = readlayout(src + "/layout.txt");
        std::vector<Image> skins;
        for (int i = 0; i < 2; ++i) {
            const SkinLayout& l = layout[size_t(i)];
            skins.push_back(makeskin(l, i));
            writejpeg(out + "/" + l.picture, skins.back(), 96);
            for (const ButtonDef& b : l.buttons) {
                writejpeg(out + "/" + b.prefix + "up.jpg", makebutton(skins.back(), i, b, false), 97);
                writejpeg(out + "/" + b.prefix + "dn.jpg", makebutton(skins.back(), i, b, true), 97);
            }
            for (const LayerDef& d : l.layers) writebmp24(out + "/" + d.picture + ".bmp", makelayer(skins.back(), l, d));
        }
        const Image cover = makecover();
        writejpeg(out + "/frontcover.jpg", cover, 92);
        const std::vector<Grid> grids = readgrids(src + "/icons.txt");
        for (const Grid& g : grids) writegrid(out, g);
        const std::vector<Mesh> meshes = readendcover(src + "/endcover.txt");
        writetext(out + "/endcover.asc", ascscene(meshes));
        if (!preview.empty()) writepreviews(preview, layout, skins, cover, grids, meshes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gfxgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
