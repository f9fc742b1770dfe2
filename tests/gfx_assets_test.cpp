// The pictures of gfx.dat as the program reads them: every JPEG decodes at the
// size its place needs, every BMP reads in the form its user expects, and the
// end cover's meshes are closed outlines the even-odd fill can draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "mainwindow/skintable.h"
#include "frames/framebuffers.h"
#include "archives/archive.h"

namespace mirvo {

namespace {

const std::string builddir = MIRVO_BUILD_DIR;

// Inclusive rectangles of the main screen's controls.
struct Area {
    const char* name;
    Rect r;
};

bool overlap(const Rect& a, const Rect& b) { return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom; }

class GfxAssets : public testing::Test {
protected:
    Archive gfx{builddir + "/gfx.dat"};

    std::optional<Bitmap> jpeg(const std::string& name)
    {
        const auto bytes = gfx.find(name);
        if (!bytes) return std::nullopt;
        return loadjpegbitmap(*bytes);
    }
    std::optional<Bitmap> bmp(const std::string& name, std::vector<uint8_t>* indices = nullptr)
    {
        const auto bytes = gfx.find(name);
        if (!bytes) return std::nullopt;
        return loadbmp(*bytes, indices);
    }
};

TEST_F(GfxAssets, FullScreenPicturesDecodeAt640By480)
{
    for (const char* name : {"skin1.jpg", "skin2.jpg", "frontcover.jpg"}) {
        const auto pic = jpeg(name);
        ASSERT_TRUE(pic) << name;
        EXPECT_EQ(pic->width, 640) << name;
        EXPECT_EQ(pic->height, 480) << name;
    }
}

// The text view writes transparently in its skin's colour, so the skin under
// it must stay far from that colour everywhere: dark under skin 0's light
// text, light under skin 1's dark text.
TEST_F(GfxAssets, TextStaysReadableOverEachSkin)
{
    struct Case {
        const char* skin;
        Rect view;
        Color text;
    };
    const Case cases[] = {
        {"skin1.jpg", {40, 92, 413, 323}, {154, 163, 229}},
        {"skin2.jpg", {44, 44, 394, 435}, {11, 108, 12}},
    };
    auto luma = [](Color c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; };
    for (const Case& c : cases) {
        const auto pic = jpeg(c.skin);
        ASSERT_TRUE(pic) << c.skin;
        double closest = 255;
        for (int y = c.view.top; y <= c.view.bottom; ++y)
            for (int x = c.view.left; x <= c.view.right - 12; ++x) // the scroll bar covers the right edge
                closest = std::min(closest, std::abs(luma(pic->pixel(x, y)) - luma(c.text)));
        EXPECT_GT(closest, 60) << c.skin;
    }
}

// A button's size comes from its up picture; the pressed one must match it,
// and the button must stay on the visible screen clear of the other controls.
TEST_F(GfxAssets, ButtonsFitTheirPlaces)
{
    std::vector<Area> layers;
    for (const SkinLayer& layer : skinlayers) {
        const auto pic = bmp(layer.picture);
        ASSERT_TRUE(pic) << layer.picture;
        const Point at = layer.topleft;
        layers.push_back({layer.picture, {at.x, at.y, at.x + pic->width - 1, at.y + pic->height - 1}});
    }
    for (int n = 0; n < 2; ++n) {
        const SkinValues& skin = skintable[n];
        Rect textview = skin.textview;
        // On the second skin the text view's last column meets the help
        // button by design; its body keeps clear of that column.
        if (n == 1) --textview.right;
        std::vector<Area> placed = {{"monitor", skin.monitor}, {"text view", textview}, {"round list", skin.listview}};
        if (skin.layersvisible) placed.insert(placed.end(), layers.begin(), layers.end());
        std::vector<SkinButton> buttons(std::begin(skin.buttons), std::end(skin.buttons));
        if (skin.speakervisible) buttons.push_back(speakerbutton);
        for (const SkinButton& b : buttons) {
            const std::string up = b.up, down = b.down;
            const Point at = b.topleft;
            const auto uppic = jpeg(up), downpic = jpeg(down);
            ASSERT_TRUE(uppic) << up;
            ASSERT_TRUE(downpic) << down;
            EXPECT_EQ(downpic->width, uppic->width) << down;
            EXPECT_EQ(downpic->height, uppic->height) << down;
            EXPECT_NE(downpic->pixels, uppic->pixels) << down << " does not look pressed";
            const Rect r{at.x, at.y, at.x + uppic->width - 1, at.y + uppic->height - 1};
            EXPECT_LE(r.right, 639) << up;
            EXPECT_LE(r.bottom, 464) << up << " reaches below the window";
            for (const Area& other : placed) EXPECT_FALSE(overlap(r, other.r)) << b.up << " overlaps " << other.name;
            placed.push_back({b.up, r});
        }
    }
}

TEST_F(GfxAssets, IconsArePalettedAndShowSomething)
{
    for (const char* name : {"nullico.bmp", "vktico.bmp", "introico.bmp", "musicico.bmp", "articleico.bmp", "historyico.bmp",
                             "makingico.bmp", "thanksico.bmp", "polskiico.bmp"}) {
        std::vector<uint8_t> indices;
        const auto pic = bmp(name, &indices);
        ASSERT_TRUE(pic) << name;
        EXPECT_EQ(pic->width, 32) << name;
        EXPECT_EQ(pic->height, 32) << name;
        ASSERT_EQ(indices.size(), 32u * 32u) << name << " has no palette";
        const bool anyon = std::any_of(indices.begin(), indices.end(), [](uint8_t i) { return i != 0; });
        const bool anyoff = std::any_of(indices.begin(), indices.end(), [](uint8_t i) { return i == 0; });
        EXPECT_TRUE(anyon && anyoff) << name << " is blank";
    }
}

TEST_F(GfxAssets, PointerHasItsTipAtTheTopLeft)
{
    const Color fuchsia{255, 0, 255};
    const auto pic = bmp("qrsor24.bmp");
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width, 32);
    EXPECT_EQ(pic->height, 32);
    EXPECT_NE(pic->pixel(0, 0), fuchsia) << "the hot spot is the top-left pixel";
    EXPECT_EQ(pic->pixel(31, 31), fuchsia);
}

// The layers of skin 1 are drawn with pure blue left out: they need both
// drawn pixels and transparent ones.
TEST_F(GfxAssets, LayersHaveTransparentAndDrawnPixels)
{
    const Color blue{0, 0, 255};
    for (const char* name : {"b2layer1a.bmp", "b2layer1b.bmp"}) {
        const auto pic = bmp(name);
        ASSERT_TRUE(pic) << name;
        bool transparent = false, drawn = false;
        for (int y = 0; y < pic->height; ++y)
            for (int x = 0; x < pic->width; ++x) (pic->pixel(x, y) == blue ? transparent : drawn) = true;
        EXPECT_TRUE(transparent && drawn) << name;
    }
}

// The end cover as the loader reads it: words split at spaces and colons,
// "Tri-mesh," opens a mesh, face lines keep the edges flagged 1.
struct AscMesh {
    size_t vertices = 0;
    float reach = 0; // the largest |x| or |y|
    std::vector<std::pair<int, int>> edges;
};

std::vector<AscMesh> readasc(const std::vector<uint8_t>& bytes)
{
    std::vector<AscMesh> meshes;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    while (std::getline(in, line)) {
        for (char& ch : line)
            if (ch == ':' || ch == '\r') ch = ' ';
        std::istringstream w(line);
        std::vector<std::string> words;
        for (std::string s; w >> s;) words.push_back(s);
        if (words.empty()) continue;
        if (words[0] == "Tri-mesh,") meshes.emplace_back();
        else if (words[0] == "Vertex" && words.size() >= 8 && !meshes.empty()) {
            ++meshes.back().vertices;
            meshes.back().reach = std::max({meshes.back().reach, std::abs(std::stof(words[3])), std::abs(std::stof(words[5]))});
        }
        else if (words[0] == "Face" && words.size() >= 14 && !meshes.empty()) {
            const int a = std::stoi(words[3]), b = std::stoi(words[5]), c = std::stoi(words[7]);
            if (words[9] == "1") meshes.back().edges.push_back({a, b});
            if (words[11] == "1") meshes.back().edges.push_back({b, c});
            if (words[13] == "1") meshes.back().edges.push_back({c, a});
        }
    }
    return meshes;
}

TEST_F(GfxAssets, EndCoverIsThreeClosedShapes)
{
    const auto bytes = gfx.find("endcover.asc");
    ASSERT_TRUE(bytes);
    const std::vector<AscMesh> meshes = readasc(*bytes);
    ASSERT_EQ(meshes.size(), 3u);
    for (size_t m = 0; m < meshes.size(); ++m) {
        ASSERT_FALSE(meshes[m].edges.empty()) << "shape " << m;
        // Scaled by 0.7 around (125.44, 112.64) the shape stays on the 256 x 256 cover.
        EXPECT_LE(meshes[m].reach, 160) << "shape " << m;
        // Closed outlines: every vertex on a kept edge has an even number of them.
        std::map<int, int> degree;
        for (auto [a, b] : meshes[m].edges) {
            ASSERT_GE(a, 0);
            ASSERT_LT(size_t(a), meshes[m].vertices) << "shape " << m;
            ASSERT_LT(size_t(b), meshes[m].vertices) << "shape " << m;
            ++degree[a];
            ++degree[b];
        }
        for (auto [v, d] : degree) EXPECT_EQ(d % 2, 0) << "shape " << m << " vertex " << v;
    }
}

} // namespace

} // namespace mirvo
