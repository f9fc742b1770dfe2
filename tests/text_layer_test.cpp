#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/fontconfigfaces.h"
#include "portable/text_freetype.h"
#include "test_data.h"

namespace mirvo {

namespace {

// One text layer for the whole file: opening the faces is the slow part.
FreeTypeTextRenderer& text()
{
    static FreeTypeTextRenderer renderer{fontconfigfaces()};
    return renderer;
}

Font arial(int size, bool bold = false, bool italic = false)
{
    Font f;
    f.size = size;
    f.bold = bold;
    f.italic = italic;
    f.color = {255, 255, 255};
    return f;
}

// Renders text in white on black and gives the changed pixels' bounds.
struct Ink {
    Bitmap bitmap;
    Rect bounds{1 << 20, 1 << 20, -1, -1};
    bool any() const { return bounds.right >= 0; }
};

Ink render(const Font& font, const std::string& s, int x = 10, int y = 10, Rect clip = {0, 0, 199, 59}, int bpp = 3)
{
    Ink ink{Bitmap(200, 60, bpp)};
    text().drawtext(ink.bitmap, font, x, y, s, clip);
    for (int py = 0; py < ink.bitmap.height; ++py)
        for (int px = 0; px < ink.bitmap.width; ++px)
            if (ink.bitmap.pixel(px, py) != Color{}) {
                ink.bounds.left = std::min(ink.bounds.left, px);
                ink.bounds.top = std::min(ink.bounds.top, py);
                ink.bounds.right = std::max(ink.bounds.right, px);
                ink.bounds.bottom = std::max(ink.bounds.bottom, py);
            }
    return ink;
}

} // namespace

TEST(TextLayer, PointSizesBecomePixelsAt96Dpi)
{
    const std::pair<int, int> cases[] = {{6, 8}, {8, 11}, {10, 13}, {12, 16}};
    for (auto [points, pixels] : cases) EXPECT_EQ(arial(points).pixelheight(), pixels) << points << " pt";
    EXPECT_LT(text().textheight(arial(8), "|"), text().textheight(arial(10), "|"));
    EXPECT_GE(text().textheight(arial(10), "|"), 13);
}

TEST(TextLayer, WidthsGrowWithTheText)
{
    const Font f = arial(8, true);
    EXPECT_EQ(text().textwidth(f, ""), 0);
    int previous = 0;
    const std::string line = "Mirvo ][ - muzyka, teksty i obrazki";
    for (size_t n = 1; n <= line.size(); ++n) {
        const int w = text().textwidth(f, line.substr(0, n));
        EXPECT_GT(w, previous) << line.substr(0, n);
        previous = w;
    }
    // Widths add up: no kerning between the pieces a layout measures apart.
    EXPECT_EQ(text().textwidth(f, "Mirvo muzyka"), text().textwidth(f, "Mirvo ") + text().textwidth(f, "muzyka"));
}

TEST(TextLayer, BoldIsWiderThanRegularAndItalicIsAFaceOfItsOwn)
{
    const std::string s = "Mirvo Two";
    EXPECT_GT(text().textwidth(arial(10, true), s), text().textwidth(arial(10), s));
    EXPECT_NE(render(arial(10), "l").bitmap.pixels, render(arial(10, false, true), "l").bitmap.pixels);
    EXPECT_NE(render(arial(10, true), "l").bitmap.pixels, render(arial(10, true, true), "l").bitmap.pixels);
}

TEST(TextLayer, TheCellsTopLeftIsAtThePointAndTheInkStaysInsideTheCell)
{
    const Font f = arial(10, true);
    const Ink ink = render(f, "|Hg", 20, 15);
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.bounds.left, 20);
    EXPECT_GE(ink.bounds.top, 15);
    EXPECT_LT(ink.bounds.bottom, 15 + text().textheight(f, "|"));
    EXPECT_LT(ink.bounds.right, 20 + text().textwidth(f, "|Hg"));
    // The stem of "|" is fully covered somewhere: exactly the font's colour.
    bool solid = false;
    for (int y = ink.bounds.top; y <= ink.bounds.bottom; ++y)
        solid |= ink.bitmap.pixel(ink.bounds.left + 1, y) == f.color;
    EXPECT_TRUE(solid);
}

TEST(TextLayer, DrawingIsClippedExactlyToTheRectangle)
{
    const Font f = arial(10, true);
    const Ink whole = render(f, "MWMWMW", 10, 10);
    ASSERT_TRUE(whole.any());
    const Rect clip{14, 13, 30, 18};
    // The clip cuts the text on every side.
    ASSERT_LT(whole.bounds.left, clip.left);
    ASSERT_LT(whole.bounds.top, clip.top);
    ASSERT_GT(whole.bounds.right, clip.right);
    ASSERT_GT(whole.bounds.bottom, clip.bottom);
    for (int bpp : {3, 4}) {
        const Ink cut = render(f, "MWMWMW", 10, 10, clip, bpp);
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 200; ++x) {
                const Color want = ptinrect({x, y}, clip) ? whole.bitmap.pixel(x, y) : Color{};
                ASSERT_EQ(cut.bitmap.pixel(x, y), want) << bpp << " bytes, " << x << ',' << y;
                if (bpp == 4) {
                    ASSERT_EQ(cut.bitmap.at(x, y)[3], 0);
                }
            }
        }
    }
    // Past the bitmap's edges and with an empty rectangle nothing breaks.
    EXPECT_FALSE(render(f, "MWMW", -500, 10).any());
    EXPECT_TRUE(render(f, "MWMW", 190, 50).any());
    EXPECT_FALSE(render(f, "MWMW", 10, 10, {30, 30, 20, 20}).any());
}

// Drawing stops once nothing more can show, yet a glyph that leans back into
// the clip from beyond its right edge (italics) is still drawn: every clip
// edge shows exactly what the unclipped line shows there.
TEST(TextLayer, ALineFarWiderThanTheClipShowsWhatTheClipCovers)
{
    std::string line;
    for (int i = 0; i < 10000; ++i) line += "fj/W";
    for (const Font& f : {arial(10), arial(12, true, true), arial(8, false, true)}) {
        const Ink whole = render(f, line, 10, 10);
        for (int right = 12; right < 80; ++right) {
            const Rect clip{0, 0, right, 59};
            const Ink cut = render(f, line, 10, 10, clip);
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 200; ++x) {
                    const Color want = ptinrect({x, y}, clip) ? whole.bitmap.pixel(x, y) : Color{};
                    ASSERT_EQ(cut.bitmap.pixel(x, y), want) << "size " << f.size << " italic " << f.italic
                                                            << ", clip to " << right << ", at " << x << ',' << y;
                }
        }
    }
}

TEST(TextLayer, AntialiasedEdgesBlendOverWhatIsThere)
{
    const Font f = arial(10);
    Bitmap b(40, 30);
    std::fill(b.pixels.begin(), b.pixels.end(), uint8_t(100));
    text().drawtext(b, f, 5, 5, "o", {0, 0, 39, 29});
    bool partial = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const Color c = b.pixel(x, y);
            ASSERT_GE(c.r, 100);
            partial |= c.r > 100 && c.r < 255;
        }
    EXPECT_TRUE(partial);
}

TEST(TextLayer, EveryLetterOfWindows1250HasARealGlyph)
{
    // The Polish letters first, then the rest of the code page's letters.
    const std::string polish = "\xA5\xB9\xC6\xE6\xCA\xEA\xA3\xB3\xD1\xF1\xD3\xF3\x8C\x9C\x8F\x9F\xAF\xBF";
    const std::string bases = "AaCcEeLlNnOoSsZzZz";
    for (const Font& f : {arial(8, true), arial(10), arial(8, true, true)}) {
        for (size_t i = 0; i < polish.size(); ++i) {
            const unsigned char c = polish[i];
            EXPECT_TRUE(text().hasglyph(f, c)) << std::hex << int(c);
            // The accent shows: the letter is not drawn as its base letter.
            EXPECT_NE(render(f, polish.substr(i, 1)).bitmap.pixels, render(f, bases.substr(i, 1)).bitmap.pixels)
                << std::hex << int(c);
        }
        for (int c = 0xC0; c <= 0xFF; ++c) EXPECT_TRUE(text().hasglyph(f, uint8_t(c))) << std::hex << c;
        for (int c : {0x8A, 0x8D, 0x8E, 0x9A, 0x9D, 0x9E, 0xA1, 0xA2, 0xAA, 0xBA, 0xBC, 0xBE})
            EXPECT_TRUE(text().hasglyph(f, uint8_t(c))) << std::hex << c;
    }
    // The code page's unassigned bytes draw nothing and take no room.
    EXPECT_FALSE(text().hasglyph(arial(10), 0x81));
    EXPECT_EQ(text().textwidth(arial(10), "\x81\x83"), 0);
}

TEST(TextLayer, AMissingFontIsAnErrorNamingWhatWasLookedFor)
{
    // A font set-up that knows no fonts at all.
    TempFolder folder;
    std::ofstream(folder.file("fonts.conf")) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << folder.file("none")
                                             << "</dir><cachedir>" << folder.file("cache")
                                             << "</cachedir></fontconfig>\n";
    const char* previous = std::getenv("FONTCONFIG_FILE");
    const std::string saved = previous ? previous : "";
    ::setenv("FONTCONFIG_FILE", folder.file("fonts.conf").c_str(), 1);
    std::string message;
    try {
        FreeTypeTextRenderer missing{fontconfigfaces()};
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    if (previous) ::setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    else ::unsetenv("FONTCONFIG_FILE");
    EXPECT_NE(message.find("\"Arial\""), std::string::npos) << message;
    EXPECT_NE(message.find("Liberation Sans"), std::string::npos) << message;
}

namespace {

// A face lookup that offers one face, or none, whatever is asked for.
struct OneFace : FaceLookup {
    std::optional<FaceMatch> offered;
    std::optional<FaceMatch> closestface(const std::string&, bool, bool, std::string& reason) override
    {
        if (!offered) reason = "nothing is installed";
        return offered;
    }
};

struct FaceCase {
    const char* name;
    std::optional<FaceMatch> offered;
    const char* said; // a part of the error
};

class FaceChoice : public ::testing::TestWithParam<FaceCase> {};

} // namespace

// The text layer takes only the named family or one of the same widths, in the
// style asked for, and says what it found instead.
TEST_P(FaceChoice, ALookupsWrongFaceIsRefusedWithWhatItOffered)
{
    auto faces = std::make_unique<OneFace>();
    faces->offered = GetParam().offered;
    std::string message;
    try {
        FreeTypeTextRenderer refused{std::move(faces)};
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("no font for \"Arial\" regular"), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().said), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Offers, FaceChoice,
    ::testing::Values(FaceCase{"None", std::nullopt, "nothing is installed"},
                      FaceCase{"AnotherFamily", FaceMatch{{"/x.ttf", 0}, "DejaVu Sans", false, false},
                               "the closest font is \"DejaVu Sans\", which lays text out differently"},
                      FaceCase{"AnotherStyle", FaceMatch{{"/x.ttf", 0}, "Liberation Sans", true, false},
                               "\"Liberation Sans\" has no such style"}),
    [](const ::testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.name); });

TEST(TextLayer, AFaceFileThatCannotBeReadIsNamed)
{
    TempFolder folder;
    std::ofstream(folder.file("broken.ttf")) << "not a font";
    auto faces = std::make_unique<OneFace>();
    faces->offered = FaceMatch{{folder.file("broken.ttf"), 0}, "Arimo", false, false};
    try {
        FreeTypeTextRenderer refused{std::move(faces)};
        ADD_FAILURE() << "a broken font file was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot read the font file " + folder.file("broken.ttf")), std::string::npos)
            << e.what();
    }
}

} // namespace mirvo
