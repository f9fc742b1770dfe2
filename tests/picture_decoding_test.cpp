#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "mirvo2gfx/mirvo2gfx.h"
#include "picture_fixtures.h"

namespace {

// ---- JPEG fixtures, encoded here with libjpeg's compressor.

// Quadrants of distinct colours, so that a misplaced or mirrored picture shows.
Color quadrant(int x, int y, int w, int h)
{
    const bool right = x >= w / 2, bottom = y >= h / 2;
    if (!right && !bottom) return {220, 30, 30};
    if (right && !bottom) return {30, 200, 40};
    if (!right) return {20, 40, 210};
    return {240, 240, 240};
}

uint8_t grayof(Color c) { return uint8_t((c.r * 299 + c.g * 587 + c.b * 114) / 1000); }

std::vector<uint8_t> encodejpeg(int w, int h, JpegOptions options = {})
{
    return encodejpeg(w, h, [w, h](int x, int y) { return quadrant(x, y, w, h); }, options);
}

bool near(Color a, Color b)
{
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

std::string show(Color c)
{
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

Color colorat(const Bitmap& b, int x, int y)
{
    const uint8_t* p = b.at(x, y);
    return {p[2], p[1], p[0]};
}

// A bitmap filled with a colour that no decoded pixel has.
Bitmap marked(int w, int h, int bpp = 3)
{
    Bitmap b(w, h, bpp);
    for (size_t i = 0; i < b.pixels.size(); ++i) b.pixels[i] = uint8_t(1 + i % 3);
    return b;
}

} // namespace

TEST(Jpeg, LoadGivesThePictureAtItsSize)
{
    struct Case {
        const char* what;
        JpegOptions options;
    } cases[] = {{"colour", {}}, {"progressive", {.progressive = true}}, {"grey", {.gray = true}}};
    for (const Case& c : cases) {
        const std::optional<Bitmap> b = loadjpegbitmap(encodejpeg(100, 40, c.options));
        ASSERT_TRUE(b) << c.what;
        EXPECT_EQ(b->width, 100);
        EXPECT_EQ(b->height, 40);
        EXPECT_EQ(b->bytesperpixel, 3);
        for (Point p : {Point{0, 0}, Point{99, 0}, Point{0, 39}, Point{99, 39}, Point{25, 10}, Point{75, 30}}) {
            Color want = quadrant(p.x, p.y, 100, 40);
            if (c.options.gray) want = {grayof(want), grayof(want), grayof(want)};
            EXPECT_TRUE(near(colorat(*b, p.x, p.y), want))
                << c.what << " at " << p.x << "," << p.y << ": " << show(colorat(*b, p.x, p.y));
        }
    }
}

TEST(Jpeg, DrawClipsToTheBitmapAndKeepsTheRest)
{
    struct Case {
        int picturew, pictureh, targetw, targeth, bpp;
    } cases[] = {
        {100, 40, 640, 480, 3}, // smaller than the frame
        {700, 500, 640, 480, 3}, // larger: cut at the right and bottom
        {100, 40, 60, 30, 3},
        {100, 40, 640, 480, 4}, // a 32-bit target keeps its fourth byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.picturew) + "x" + std::to_string(c.pictureh) + " onto " +
                     std::to_string(c.targetw) + "x" + std::to_string(c.targeth) + "x" + std::to_string(c.bpp));
        Bitmap target = marked(c.targetw, c.targeth, c.bpp);
        const Bitmap before = target;
        ASSERT_TRUE(drawjpeg(encodejpeg(c.picturew, c.pictureh), target));
        for (int y = 0; y < c.targeth; ++y) {
            for (int x = 0; x < c.targetw; ++x) {
                const uint8_t* now = target.at(x, y);
                const uint8_t* old = before.at(x, y);
                if (x < c.picturew && y < c.pictureh) {
                    const Color want = quadrant(x, y, c.picturew, c.pictureh);
                    // Only pixels away from the quadrant edges are exact enough to compare.
                    const bool interior = std::abs(x - c.picturew / 2) > 8 && std::abs(y - c.pictureh / 2) > 8;
                    if (interior && !near(colorat(target, x, y), want))
                        FAIL() << "pixel " << x << "," << y << " is " << show(colorat(target, x, y));
                    if (c.bpp == 4 && now[3] != old[3]) FAIL() << "fourth byte changed at " << x << "," << y;
                } else if (std::memcmp(now, old, size_t(c.bpp)) != 0) {
                    FAIL() << "pixel outside the picture changed at " << x << "," << y;
                }
            }
        }
    }
}

TEST(Jpeg, DamagedPictureIsAFailureAndDrawsNothing)
{
    const std::vector<uint8_t> good = encodejpeg(100, 40);
    // The first scan's data begins after the start-of-scan header.
    size_t scan = 0;
    for (size_t i = 0; i + 1 < good.size(); ++i)
        if (good[i] == 0xFF && good[i + 1] == 0xDA) scan = i + 2 + (good[i + 2] << 8 | good[i + 3]);
    ASSERT_GT(scan, 0u);
    size_t frame = 0; // the baseline frame header: length, precision, height, width
    for (size_t i = 0; i + 1 < good.size(); ++i)
        if (good[i] == 0xFF && good[i + 1] == 0xC0) frame = i + 2;
    ASSERT_GT(frame, 0u);

    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"start marker only", cut(2)},
        {"headers only", cut(scan)},
        {"cut in the middle of the scan", cut((scan + good.size()) / 2)},
        {"end marker missing", cut(good.size() - 2)},
        {"end marker in the middle of the scan", patched((scan + good.size()) / 2, {0xFF, 0xD9})},
        {"restart marker where none belongs", patched(scan + 20, {0xFF, 0xD3})},
        {"zero height", patched(frame + 3, {0, 0})},
        {"not a JPEG at all", {'B', 'M', 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Bitmap target = marked(640, 480);
        const Bitmap before = target;
        EXPECT_FALSE(drawjpeg(c.bytes, target)) << c.what;
        EXPECT_TRUE(target.pixels == before.pixels) << c.what << ": drew something";
        EXPECT_FALSE(loadjpegbitmap(c.bytes)) << c.what;
    }
}

// ---- BMP fixtures, written byte by byte.

namespace {

// Picture colours by letter.
Color named(char c)
{
    switch (c) {
    case 'r': return {255, 0, 0};
    case 'g': return {0, 255, 0};
    case 'b': return {0, 0, 255};
    case 'w': return {255, 255, 255};
    case 'y': return {200, 180, 10};
    default: return {0, 0, 0};
    }
}

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

struct BmpFile {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bpp = 24;
    uint32_t compression = 0;
    uint32_t headersize = 40;
    std::string palette; // letters; written as blue, green, red, 0
    uint32_t colorsused = 0;
    std::vector<uint8_t> masks; // after a 40-byte header
    std::vector<uint8_t> data;  // the pixel data as stored
};

std::vector<uint8_t> makebmp(const BmpFile& f)
{
    const uint32_t maskbytes = f.headersize == 40 ? uint32_t(f.masks.size()) : 0;
    const uint32_t offset = 14 + f.headersize + maskbytes + 4 * uint32_t(f.palette.size());
    std::vector<uint8_t> out = {'B', 'M'};
    put32(out, offset + uint32_t(f.data.size()));
    put32(out, 0);
    put32(out, offset);
    put32(out, f.headersize);
    put32(out, uint32_t(f.width));
    put32(out, uint32_t(f.height));
    put16(out, 1);
    put16(out, f.bpp);
    put32(out, f.compression);
    put32(out, uint32_t(f.data.size()));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, f.colorsused);
    put32(out, 0);
    std::vector<uint8_t> rest(f.headersize - 40, 0);
    if (f.headersize >= 56 && f.masks.size() == 12) {
        std::copy(f.masks.begin(), f.masks.end(), rest.begin()); // the masks open a longer header
    }
    out.insert(out.end(), rest.begin(), rest.end());
    if (f.headersize == 40) out.insert(out.end(), f.masks.begin(), f.masks.end());
    for (char c : f.palette) {
        const Color col = named(c);
        out.insert(out.end(), {col.b, col.g, col.r, 0});
    }
    out.insert(out.end(), f.data.begin(), f.data.end());
    return out;
}

BmpFile bmp(int32_t width, int32_t height, uint16_t bpp, uint32_t compression = 0, uint32_t headersize = 40)
{
    BmpFile f;
    f.width = width;
    f.height = height;
    f.bpp = bpp;
    f.compression = compression;
    f.headersize = headersize;
    return f;
}

const std::vector<uint8_t> standardmasks = {0, 0, 0xff, 0, 0, 0xff, 0, 0, 0xff, 0, 0, 0};

// The 3 x 2 picture most cases store: "rgb" over "wkr".
const std::vector<std::string> threebytwo = {"rgb", "wkr"};

BmpFile rgb24(bool topdown)
{
    const std::vector<uint8_t> top = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> bottom = {255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0};
    BmpFile f = bmp(3, topdown ? -2 : 2, 24);
    f.data = topdown ? top : bottom;
    const std::vector<uint8_t>& second = topdown ? bottom : top;
    f.data.insert(f.data.end(), second.begin(), second.end());
    return f;
}

BmpFile rgb32(uint32_t compression, uint32_t headersize)
{
    BmpFile f = bmp(3, 2, 32, compression, headersize);
    if (compression == 3) f.masks = standardmasks;
    f.data = {255, 255, 255, 9, 0, 0, 0, 9, 0, 0, 255, 9, 0, 0, 255, 9, 0, 255, 0, 9, 255, 0, 0, 9};
    return f;
}

BmpFile indexed8()
{
    BmpFile f = bmp(3, 2, 8);
    f.palette = "krgbw";
    f.colorsused = 5;
    f.data = {4, 0, 1, 0, 1, 2, 3, 0};
    return f;
}

BmpFile indexed4()
{
    BmpFile f = bmp(3, 2, 4);
    f.palette = "krgbw";
    f.colorsused = 5;
    f.data = {0x40, 0x10, 0, 0, 0x12, 0x30, 0, 0};
    return f;
}

// 9 pixels a row: the ninth bit lies in a second byte.
BmpFile indexed1()
{
    BmpFile f = bmp(9, 2, 1);
    f.palette = "kw";
    f.data = {0x00, 0x80, 0, 0, 0xAA, 0x80, 0, 0};
    return f;
}

// Stored from the bottom: a run and an odd literal run; a run, then a move
// one row up and two right, a run, the end. Skipped pixels are index 0.
BmpFile rle8()
{
    BmpFile f = bmp(6, 3, 8, 1);
    f.palette = "krgbw";
    f.colorsused = 5;
    f.data = {3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 2, 4, 0, 2, 2, 1, 2, 2, 0, 1};
    return f;
}

} // namespace

TEST(Bmp, ReadsEveryDepthAndOrientation)
{
    struct Case {
        const char* what;
        BmpFile file;
        std::vector<std::string> picture;
        std::vector<uint8_t> indices; // row-major from the top; empty for direct colour
    } cases[] = {
        {"24-bit bottom-up", rgb24(false), threebytwo, {}},
        {"24-bit top-down", rgb24(true), threebytwo, {}},
        {"32-bit", rgb32(0, 40), threebytwo, {}},
        {"32-bit with masks after the header", rgb32(3, 40), threebytwo, {}},
        {"32-bit with masks in a long header", rgb32(3, 124), threebytwo, {}},
        {"8-bit", indexed8(), threebytwo, {1, 2, 3, 4, 0, 1}},
        {"4-bit", indexed4(), threebytwo, {1, 2, 3, 4, 0, 1}},
        {"1-bit", indexed1(), {"wkwkwkwkw", "kkkkkkkkw"}, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"RLE8", rle8(), {"kkkkgg", "wwkkkk", "rrrgbw"}, {0, 0, 0, 0, 2, 2, 4, 4, 0, 0, 0, 0, 1, 1, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> indices = {99};
        const std::optional<Bitmap> b = loadbmp(makebmp(c.file), &indices);
        ASSERT_TRUE(b) << c.what;
        ASSERT_EQ(b->width, int(c.picture[0].size())) << c.what;
        ASSERT_EQ(b->height, int(c.picture.size())) << c.what;
        EXPECT_EQ(b->bytesperpixel, 3) << c.what;
        for (int y = 0; y < b->height; ++y)
            for (int x = 0; x < b->width; ++x)
                EXPECT_EQ(b->pixel(x, y), named(c.picture[size_t(y)][size_t(x)])) << c.what << " at " << x << "," << y;
        EXPECT_EQ(indices, c.indices) << c.what;
    }
}

TEST(Bmp, MalformedFileGivesNothing)
{
    auto with = [](BmpFile f, const std::function<void(BmpFile&)>& change) {
        change(f);
        return makebmp(f);
    };
    auto patched = [](std::vector<uint8_t> bytes, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
        return bytes;
    };
    const std::vector<uint8_t> good = makebmp(rgb24(false));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"file header only", std::vector<uint8_t>(good.begin(), good.begin() + 14)},
        {"wrong magic", patched(good, 0, 0x0000584d)},
        {"pixel data one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"data offset past the end", patched(good, 10, uint32_t(good.size()) + 1)},
        {"data offset inside the header", patched(good, 10, 20)},
        {"data offset near 4 GiB", patched(good, 10, 0xfffffff0)},
        {"core header", patched(good, 14, 12)},
        {"header longer than the file", patched(good, 14, 0x7fffffff)},
        {"zero width", with(rgb24(false), [](BmpFile& f) { f.width = 0; })},
        {"negative width", with(rgb24(false), [](BmpFile& f) { f.width = -3; })},
        {"zero height", with(rgb24(false), [](BmpFile& f) { f.height = 0; })},
        {"width past the limit", with(rgb24(false), [](BmpFile& f) { f.width = 20000; })},
        {"height past the limit, top-down", with(rgb24(false), [](BmpFile& f) { f.height = -20000; })},
        {"most negative height", with(rgb24(false), [](BmpFile& f) { f.height = -2147483647 - 1; })},
        {"huge width and height", with(rgb24(false), [](BmpFile& f) { f.width = f.height = 0x7fffffff; })},
        {"16 bits a pixel", with(rgb24(false), [](BmpFile& f) { f.bpp = 16; })},
        {"RLE4", with(indexed4(), [](BmpFile& f) { f.compression = 2; })},
        {"masks other than blue-green-red", with(rgb32(3, 40), [](BmpFile& f) { f.masks[0] = 0xfe; })},
        {"masks on a 24-bit picture", with(rgb24(false), [](BmpFile& f) {
             f.compression = 3;
             f.masks = standardmasks;
         })},
        {"more colours than the depth holds", with(indexed4(), [](BmpFile& f) { f.colorsused = 17; })},
        {"palette past the end", patched(makebmp(indexed8()), 46, 200)},
        {"index past the palette", with(indexed8(), [](BmpFile& f) { f.data[0] = 5; })},
        {"RLE8 top-down", with(rle8(), [](BmpFile& f) { f.height = -3; })},
        {"RLE8 run past the row", with(rle8(), [](BmpFile& f) { f.data[0] = 7; })},
        {"RLE8 literal run past the row", with(rle8(), [](BmpFile& f) { f.data[3] = 5; })},
        {"RLE8 move past the row", with(rle8(), [](BmpFile& f) { f.data[14] = 5; })},
        {"RLE8 move past the top", with(rle8(), [](BmpFile& f) { f.data[15] = 3; })},
        {"RLE8 rows past the top", with(rle8(), [](BmpFile& f) {
             f.data = {0, 0, 0, 0, 0, 0, 1, 1, 0, 1};
         })},
        {"RLE8 without the end mark", with(rle8(), [](BmpFile& f) { f.data.erase(f.data.end() - 2, f.data.end()); })},
        {"RLE8 literal run cut short", with(rle8(), [](BmpFile& f) { f.data.resize(5); })},
        {"RLE8 move cut short", with(rle8(), [](BmpFile& f) { f.data.resize(15); })},
        {"RLE8 on an 8-bit header with 4 bits", with(rle8(), [](BmpFile& f) { f.bpp = 4; })},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> indices = {99};
        EXPECT_FALSE(loadbmp(c.bytes, &indices)) << c.what;
    }
}
