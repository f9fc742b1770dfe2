/*
 * Tests the picture decoders on pictures built inside the test: JPEGs made with libjpeg's
 * compressor and BMP files assembled by makebmp from BmpFile descriptions. loadjpegbitmap and
 * loadbmp return an optional 3-byte-per-pixel Bitmap. drawjpeg decodes into an existing bitmap,
 * clipped to its size, and coverwithjpeg decodes only into a bitmap that the picture fully covers.
 * Colours are compared with a tolerance for lossy JPEG, and targets are prefilled with a marker
 * pattern, so any pixel written outside the picture, or written on a failure, shows as a change.
 * The BMP cases cover each bit depth, header size, mask layout and run-length form, then the size
 * bounds, then files damaged in one field at a time.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "frames/framebuffers.h"
#include "picture_fixtures.h"

namespace mirvo {

namespace {

// ---- JPEG fixtures, encoded here with libjpeg's compressor.

// Quadrants of distinct colours, so that a misplaced or mirrored picture shows.
Color quadrant(int x, int y, int w, int h)
{
    // Halves use integer division: for a 100 x 40 picture, columns 50 to 99 are right and rows 20
    // to 39 are bottom.
    const bool right = x >= w / 2, bottom = y >= h / 2;
    if (!right && !bottom) return {220, 30, 30};
    if (right && !bottom) return {30, 200, 40};
    // Reached only when bottom is true, so this is the bottom-left quadrant.
    if (!right) return {20, 40, 210};
    return {240, 240, 240};
}

// Luma weights per thousand, truncated: the red quadrant {220, 30, 30} gives (65780 + 17610 +
// 3420) / 1000 = 86.
uint8_t grayof(Color c) { return uint8_t((c.r * 299 + c.g * 587 + c.b * 114) / 1000); }

std::vector<uint8_t> encodejpeg(int w, int h, JpegOptions options = {})
{
    // Paints every pixel from quadrant, so the decoded colours can be checked against the same
    // function.
    return encodejpeg(w, h, [w, h](int x, int y) { return quadrant(x, y, w, h); }, options);
}

bool near(Color a, Color b)
{
    // Allows 8 levels per channel for JPEG's lossy coding.
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

std::string show(Color c)
{
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

Color colorat(const Bitmap& b, int x, int y)
{
    const uint8_t* p = b.at(x, y);
    // The bitmap keeps blue, green and red in that order, so the bytes are read back reversed.
    return {p[2], p[1], p[0]};
}

// A bitmap filled with a colour that no decoded pixel has.
Bitmap marked(int w, int h, int bpp = 3)
{
    Bitmap b(w, h, bpp);
    // The 1, 2, 3 cycle runs over bytes, not pixels, so in a 4-byte-per-pixel bitmap neighbouring
    // pixels get different patterns, the fourth byte included.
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
        // The four corners, and one point inside each of two quadrants.
        for (Point p : {Point{0, 0}, Point{99, 0}, Point{0, 39}, Point{99, 39}, Point{25, 10}, Point{75, 30}}) {
            Color want = quadrant(p.x, p.y, 100, 40);
            // A grey picture decodes to three equal channels, each the luma of the colour that was
            // encoded.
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
        // The copy taken before drawing is what every pixel outside the picture must still match.
        Bitmap target = marked(c.targetw, c.targeth, c.bpp);
        const Bitmap before = target;
        ASSERT_TRUE(drawjpeg(encodejpeg(c.picturew, c.pictureh), target));
        for (int y = 0; y < c.targeth; ++y) {
            for (int x = 0; x < c.targetw; ++x) {
                const uint8_t* now = target.at(x, y);
                const uint8_t* old = before.at(x, y);
                // Colour is checked only where the picture and the target overlap; for 700 x 500
                // onto 640 x 480 that is the whole target.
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

// Decoded straight into a bitmap it covers, a picture leaves the bitmap as
// drawing it does; one that does not cover the bitmap is refused.
TEST(Jpeg, CoverDecodesIntoTheBitmapAsDrawDoes)
{
    struct Case {
        int picturew, pictureh, bpp;
        bool covers;
    } cases[] = {
        {640, 480, 3, true},  {700, 480, 3, true},  {640, 500, 3, true}, {700, 500, 3, true},
        {600, 480, 3, false}, {640, 479, 3, false}, {640, 480, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.picturew) + "x" + std::to_string(c.pictureh) + " onto 640x480x" +
                     std::to_string(c.bpp));
        const std::vector<uint8_t> picture = encodejpeg(c.picturew, c.pictureh);
        Bitmap drawn = marked(640, 480, c.bpp);
        Bitmap covered = drawn;
        // Pictures at least 640 x 480 onto a 3-byte bitmap are accepted; one narrower, one a row
        // short, and a 4-byte target even at exact size are refused.
        ASSERT_EQ(coverwithjpeg(picture, covered), c.covers);
        // Refused cases are checked only for the false result.
        if (!c.covers) continue;
        ASSERT_TRUE(drawjpeg(picture, drawn));
        // Decoding straight into the bitmap must crop and colour exactly as clipped drawing does.
        EXPECT_TRUE(covered.pixels == drawn.pixels);
    }
}

TEST(Jpeg, DamagedPictureIsAFailureAndDrawsNothing)
{
    const std::vector<uint8_t> good = encodejpeg(100, 40);
    // The first scan's data begins after the start-of-scan header.
    size_t scan = 0;
    // The loop keeps the last start-of-scan marker. scan is the marker's length field plus the
    // length it holds, which counts its own two bytes, so it lands on the first coded byte.
    for (size_t i = 0; i + 1 < good.size(); ++i)
        if (good[i] == 0xFF && good[i + 1] == 0xDA) scan = i + 2 + (good[i + 2] << 8 | good[i + 3]);
    ASSERT_GT(scan, 0u);
    size_t frame = 0; // the baseline frame header: length, precision, height, width
    for (size_t i = 0; i + 1 < good.size(); ++i)
        if (good[i] == 0xFF && good[i + 1] == 0xC0) frame = i + 2;
    ASSERT_GT(frame, 0u);

    // The first n bytes of the good picture.
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
    // The good picture with bytes overwritten from position at; its size stays the same.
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
        // A failed decode must leave the 640 x 480 target exactly as it was marked.
        Bitmap target = marked(640, 480);
        const Bitmap before = target;
        EXPECT_FALSE(drawjpeg(c.bytes, target)) << c.what;
        EXPECT_TRUE(target.pixels == before.pixels) << c.what << ": drew something";
        EXPECT_FALSE(loadjpegbitmap(c.bytes)) << c.what;
        // A 100 x 40 bitmap that the good picture would cover, so a refusal here comes from the
        // damage, not from the size.
        Bitmap covered = marked(100, 40);
        EXPECT_FALSE(coverwithjpeg(c.bytes, covered)) << c.what;
    }
}

// A bad picture must cost little: at most 2048 pixels on a side, at most 64
// scans (each a pass over the whole picture).
TEST(Jpeg, RefusesPicturesPastTheBounds)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool decodes;
    } cases[] = {
        {"2048 wide", encodejpeg(2048, 1), true},
        {"2048 high", encodejpeg(1, 2048), true},
        {"2049 wide", encodejpeg(2049, 1), false},
        {"2049 high", encodejpeg(1, 2049), false},
        {"64 scans", encodejpeg(16, 16, {.gray = true, .scans = 64}), true},
        {"65 scans", encodejpeg(16, 16, {.gray = true, .scans = 65}), false},
        {"74 scans", encodejpeg(16, 16, {.gray = true, .scans = 74}), false},
    };
    for (const Case& c : cases) {
        // Smaller than most cases; drawjpeg clips, so only the bounds decide the result.
        Bitmap target = marked(32, 32);
        // Exactly 2048 a side and exactly 64 scans decode; one past either bound is refused by
        // both calls.
        EXPECT_EQ(bool(loadjpegbitmap(c.bytes)), c.decodes) << c.what;
        EXPECT_EQ(drawjpeg(c.bytes, target), c.decodes) << c.what;
    }
}

// ---- BMP fixtures, written byte by byte.

namespace {

// Picture colours by letter; m and n are the middle levels of 5-bit and
// 6-bit channels (16 of 31 and 32 of 63).
Color named(char c)
{
    // m and n scale the middle level to 8 bits: 16 * 255 / 31 rounds to 132 and 32 * 255 / 63 to
    // 130, so n differs only in green, the 6-bit channel of 5-6-5.
    switch (c) {
    case 'r': return {255, 0, 0};
    case 'g': return {0, 255, 0};
    case 'b': return {0, 0, 255};
    case 'w': return {255, 255, 255};
    case 'y': return {200, 180, 10};
    case 'm': return {132, 132, 132};
    case 'n': return {132, 130, 132};
    // Any other letter, k included, is black.
    default: return {0, 0, 0};
    }
}

// Builds a palette or an expected row, one colour per letter.
std::vector<Color> colors(std::string_view letters)
{
    std::vector<Color> out;
    for (char c : letters) out.push_back(named(c));
    return out;
}

// Defaults are no compression and the 40-byte header; the other fields stay as BmpFile leaves
// them.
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

// Values of the BMP compression field.
constexpr uint32_t bi_rle8 = 1, bi_rle4 = 2, bi_bitfields = 3;

// The 3 x 2 picture most cases store: "rgb" over "wkr".
const std::vector<std::string> threebytwo = {"rgb", "wkr"};

BmpFile rgb24(bool topdown)
{
    const std::vector<uint8_t> top = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> bottom = {255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0};
    // A negative height marks top-down storage; the rows are appended in stored order, so the top
    // row comes first only when topdown is set.
    BmpFile f = bmp(3, topdown ? -2 : 2, 24);
    f.data = topdown ? top : bottom;
    const std::vector<uint8_t>& second = topdown ? bottom : top;
    f.data.insert(f.data.end(), second.begin(), second.end());
    return f;
}

BmpFile rgb32(uint32_t compression, uint32_t headersize)
{
    BmpFile f = bmp(3, 2, 32, compression, headersize);
    // Masks are set only for bit-field compression; with compression 0 the 32-bit layout is
    // implied.
    if (compression == bi_bitfields) f.masks = {0xff0000, 0xff00, 0xff};
    f.data = {255, 255, 255, 9, 0, 0, 0, 9, 0, 0, 255, 9, 0, 0, 255, 9, 0, 255, 0, 9, 255, 0, 0, 9};
    return f;
}

// Red first in memory, as masks can have it.
BmpFile rgbx32()
{
    // A bit-field picture whose masks put red in the low byte, the reverse of the usual order.
    BmpFile f = bmp(3, 2, 32, bi_bitfields);
    f.masks = {0xff, 0xff00, 0xff0000};
    f.data = {255, 255, 255, 9, 0, 0, 0, 9, 255, 0, 0, 9, 255, 0, 0, 9, 0, 255, 0, 9, 0, 0, 255, 9};
    return f;
}

// "rgm" over "wkr" in 5-5-5 pixels, or "rgn" over "wkr" in 5-6-5 ones. With
// alpha, the spare top bit of 5-5-5 pixels is set and named by a fourth mask.
BmpFile rgb16(bool sixgreen, uint32_t compression, uint32_t headersize, bool alpha = false)
{
    // Red sits above green's 6 bits at bit 11 in 5-6-5, and above 5 bits at bit 10 in 5-5-5.
    const int redshift = sixgreen ? 11 : 10;
    const uint32_t green = sixgreen ? 63 : 31;
    const uint32_t r = 31u << redshift, g = green << 5, b = 31;
    // For 5-6-5 this is 16 << 11 | 32 << 5 | 16; for 5-5-5 it is 16 << 10 | 16 << 5 | 16.
    const uint32_t mid = 16u << redshift | (green + 1) / 2 << 5 | 16;
    // Bit 15 is the spare top bit only in 5-5-5; the cases pass alpha only with sixgreen false.
    const uint32_t a = alpha ? 0x8000 : 0;
    BmpFile f = bmp(3, 2, 16, compression, headersize);
    if (compression == bi_bitfields) f.masks = {r, g, b};
    // The alpha mask is appended after the three colour masks, making four.
    if (alpha) f.masks.push_back(a);
    // A row of three 2-byte pixels takes 6 bytes, so each row gets one 2-byte pad; the pad is not
    // ORed with alpha, and it truncates to two 0xff bytes.
    const uint32_t pad = 0xfffff; // marks the row padding
    // In bottom-up order the first stored row, white, black, red, is the bottom row wkr, and the
    // second, red, green, middle, is the top.
    for (uint32_t v : {r | g | b, 0u, r, pad, r, g, mid, pad}) {
        if (v != pad) v |= a;
        // Little-endian, low byte first.
        f.data.insert(f.data.end(), {uint8_t(v), uint8_t(v >> 8)});
    }
    return f;
}

BmpFile indexed8()
{
    BmpFile f = bmp(3, 2, 8);
    f.palette = colors("krgbw");
    // Five palette entries out of the 256 an 8-bit depth allows, so index 5 lies past the palette.
    f.colorsused = 5;
    f.data = {4, 0, 1, 0, 1, 2, 3, 0};
    return f;
}

BmpFile indexed4()
{
    BmpFile f = bmp(3, 2, 4);
    f.palette = colors("krgbw");
    f.colorsused = 5;
    f.data = {0x40, 0x10, 0, 0, 0x12, 0x30, 0, 0};
    return f;
}

// 9 pixels a row: the ninth bit lies in a second byte.
BmpFile indexed1()
{
    // Nine 1-bit pixels fill two bytes, and the row is padded to four.
    BmpFile f = bmp(9, 2, 1);
    f.palette = colors("kw");
    f.data = {0x00, 0x80, 0, 0, 0xAA, 0x80, 0, 0};
    return f;
}

BmpFile oldheader(BmpFile f)
{
    // The 12-byte header has no colours-used field, so the count is cleared.
    f.headersize = 12;
    f.colorsused = 0;
    return f;
}

// Stored from the bottom: a run and an odd literal run; a run, then a move
// one row up and two right, a run, the end. Skipped pixels are index 0.
BmpFile rle8()
{
    // A 6 x 3 run-length picture; the expected rows are listed top first, though the data starts
    // at the bottom.
    BmpFile f = bmp(6, 3, 8, bi_rle8);
    f.palette = colors("krgbw");
    f.colorsused = 5;
    f.data = {3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 2, 4, 0, 2, 2, 1, 2, 2, 0, 1};
    return f;
}

// The same steps in 4-bit indices: a run of one, a literal run of five (three
// bytes padded to four); a run, a move, a run of two alternating indices.
BmpFile rle4()
{
    BmpFile f = bmp(6, 3, 4, bi_rle4);
    f.palette = colors("krgbw");
    f.colorsused = 5;
    f.data = {1, 0x10, 0, 5, 0x21, 0x34, 0x00, 0x00, 0, 0, 2, 0x44, 0, 2, 2, 1, 2, 0x21, 0, 1};
    return f;
}

// 3 pixels a row, stored as 4 as some writers do: a run and a literal run
// each one pixel too long.
BmpFile rleintopadding(uint32_t compression, bool endmark)
{
    // RLE8 goes with 8-bit pixels and RLE4 with 4-bit ones.
    BmpFile f = bmp(3, 2, compression == bi_rle8 ? 8 : 4, compression);
    f.palette = colors("krgbw");
    f.colorsused = 5;
    if (compression == bi_rle8)
        f.data = {4, 1, 0, 0, 0, 4, 2, 3, 4, 0};
    else
        f.data = {4, 0x12, 0, 0, 0, 4, 0x34, 0x12};
    // Without the end mark, the data stops after the last row.
    if (endmark) f.data.insert(f.data.end(), {0, 1});
    return f;
}

BmpFile withoutendmark(BmpFile f)
{
    // Assumes the data ends in the two-byte end mark, as rle8 does.
    f.data.resize(f.data.size() - 2);
    return f;
}

} // namespace

TEST(Bmp, ReadsEveryCommonVariant)
{
    struct Case {
        const char* what;
        BmpFile file;
        std::vector<std::string> picture;
        std::vector<uint8_t> indices; // row-major from the top; empty for direct colour
    } cases[] = {
        {"24-bit bottom-up", rgb24(false), threebytwo, {}},
        {"24-bit top-down", rgb24(true), threebytwo, {}},
        {"24-bit, old header", oldheader(rgb24(false)), threebytwo, {}},
        {"32-bit", rgb32(0, 40), threebytwo, {}},
        {"32-bit with masks after the header", rgb32(bi_bitfields, 40), threebytwo, {}},
        {"32-bit with masks in a long header", rgb32(bi_bitfields, 124), threebytwo, {}},
        {"32-bit with red first", rgbx32(), threebytwo, {}},
        {"16-bit", rgb16(false, 0, 40), {"rgm", "wkr"}, {}},
        {"16-bit 5-5-5 with masks after the header", rgb16(false, bi_bitfields, 40), {"rgm", "wkr"}, {}},
        {"16-bit 5-6-5 with masks after the header", rgb16(true, bi_bitfields, 40), {"rgn", "wkr"}, {}},
        {"16-bit 5-6-5 with masks in a V4 header", rgb16(true, bi_bitfields, 108), {"rgn", "wkr"}, {}},
        {"16-bit 1-5-5-5 with alpha in a V5 header", rgb16(false, bi_bitfields, 124, true), {"rgm", "wkr"}, {}},
        {"8-bit", indexed8(), threebytwo, {1, 2, 3, 4, 0, 1}},
        {"8-bit, old header", oldheader(indexed8()), threebytwo, {1, 2, 3, 4, 0, 1}},
        {"4-bit", indexed4(), threebytwo, {1, 2, 3, 4, 0, 1}},
        {"1-bit", indexed1(), {"wkwkwkwkw", "kkkkkkkkw"}, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"1-bit, old header", oldheader(indexed1()), {"wkwkwkwkw", "kkkkkkkkw"},
         {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"RLE8", rle8(), {"kkkkgg", "wwkkkk", "rrrgbw"}, {0, 0, 0, 0, 2, 2, 4, 4, 0, 0, 0, 0, 1, 1, 1, 2, 3, 4}},
        {"RLE8 without the end mark", withoutendmark(rle8()), {"kkkkgg", "wwkkkk", "rrrgbw"},
         {0, 0, 0, 0, 2, 2, 4, 4, 0, 0, 0, 0, 1, 1, 1, 2, 3, 4}},
        {"RLE8 runs into the row padding", rleintopadding(bi_rle8, true), {"gbw", "rrr"}, {2, 3, 4, 1, 1, 1}},
        {"RLE4", rle4(), {"kkkkgr", "wwkkkk", "rgrbwk"}, {0, 0, 0, 0, 2, 1, 4, 4, 0, 0, 0, 0, 1, 2, 1, 3, 4, 0}},
        {"RLE4 runs into the row padding, no end mark", rleintopadding(bi_rle4, false), {"bwr", "rgr"},
         {3, 4, 1, 1, 2, 1}},
    };
    for (const Case& c : cases) {
        // Seeded with a stale value: loadbmp must replace it with the picture's indices, or leave
        // it empty for direct colour.
        std::vector<uint8_t> indices = {99};
        const std::optional<Bitmap> b = loadbmp(makebmp(c.file), &indices);
        ASSERT_TRUE(b) << c.what;
        // The width is the length of a row string, and the height is the number of rows.
        ASSERT_EQ(b->width, int(c.picture[0].size())) << c.what;
        ASSERT_EQ(b->height, int(c.picture.size())) << c.what;
        EXPECT_EQ(b->bytesperpixel, 3) << c.what;
        for (int y = 0; y < b->height; ++y)
            for (int x = 0; x < b->width; ++x)
                EXPECT_EQ(b->pixel(x, y), named(c.picture[size_t(y)][size_t(x)])) << c.what << " at " << x << "," << y;
        EXPECT_EQ(indices, c.indices) << c.what;
    }
}

// Run-length pictures can claim any size in a few bytes; the bound keeps a
// bad one to a few megabytes.
TEST(Bmp, SidesUpTo2048)
{
    // Builds a blank picture of any size: for RLE8 just the two-byte end mark over a one-colour
    // palette, otherwise zeroed rows.
    auto blank = [](int32_t w, int32_t h, uint32_t compression) {
        BmpFile f = bmp(w, h, compression == bi_rle8 ? 8 : 24, compression);
        if (compression == bi_rle8) {
            f.palette = colors("k");
            f.colorsused = 1;
            f.data = {0, 1};
        } else {
            // Each row is 3 bytes a pixel rounded up to a multiple of four: width 1 gives (3 + 3)
            // & ~3 = 4 bytes, and width 2048 gives 6144.
            f.data.resize(size_t((w * 3 + 3) & ~3) * size_t(h < 0 ? -h : h));
        }
        return makebmp(f);
    };
    struct Case {
        int32_t width, height;
        uint32_t compression;
        bool reads;
    } cases[] = {
        {2048, 1, 0, true},    {1, 2048, 0, true},    {1, -2048, 0, true},     {2048, 2048, bi_rle8, true},
        {2049, 1, 0, false},   {1, 2049, 0, false},   {1, -2049, 0, false},    {2049, 1, bi_rle8, false},
        {1, 2049, bi_rle8, false},
    };
    for (const Case& c : cases) {
        const std::optional<Bitmap> b = loadbmp(blank(c.width, c.height, c.compression));
        EXPECT_EQ(bool(b), c.reads) << c.width << " x " << c.height << " compression " << c.compression;
        if (b) {
            // Decoded pixels take 3 bytes each with no padding, so 2048 x 2048 comes to 12582912
            // bytes.
            EXPECT_EQ(b->pixels.size(), size_t(c.width) * size_t(c.height < 0 ? -c.height : c.height) * 3);
        }
    }
}

TEST(Bmp, MalformedFileGivesNothing)
{
    auto with = [](BmpFile f, const std::function<void(BmpFile&)>& change) {
        // Applies one change to a copy of a valid description before it is written.
        change(f);
        return makebmp(f);
    };
    auto patched = [](std::vector<uint8_t> bytes, size_t at, uint32_t v) {
        // Writes v little-endian over the four bytes starting at at.
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
        return bytes;
    };
    auto cut = [](std::vector<uint8_t> bytes, size_t n) { return std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)); };
    // The valid 24-bit bottom-up file is the base for patches at byte offsets: 10 for the data
    // offset, 14 for the header size.
    const std::vector<uint8_t> good = makebmp(rgb24(false));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"file header only", cut(good, 14)},
        {"wrong magic", patched(good, 0, 0x0000584d)},
        {"pixel data one byte short", cut(good, good.size() - 1)},
        {"data offset past the end", patched(good, 10, uint32_t(good.size()) + 1)},
        {"data offset inside the header", patched(good, 10, 20)},
        {"data offset near 4 GiB", patched(good, 10, 0xfffffff0)},
        {"40-byte header claiming 12 bytes", patched(good, 14, 12)},
        {"header of 13 bytes", patched(good, 14, 13)},
        {"header longer than the file", patched(good, 14, 0x7fffffff)},
        {"zero width", with(rgb24(false), [](BmpFile& f) { f.width = 0; })},
        {"negative width", with(rgb24(false), [](BmpFile& f) { f.width = -3; })},
        {"zero height", with(rgb24(false), [](BmpFile& f) { f.height = 0; })},
        {"width past the limit", with(rgb24(false), [](BmpFile& f) { f.width = 20000; })},
        {"height past the limit, top-down", with(rgb24(false), [](BmpFile& f) { f.height = -20000; })},
        {"most negative height", with(rgb24(false), [](BmpFile& f) { f.height = -2147483647 - 1; })},
        {"huge width and height", with(rgb24(false), [](BmpFile& f) { f.width = f.height = 0x7fffffff; })},
        {"15 bits a pixel", with(rgb24(false), [](BmpFile& f) { f.bpp = 15; })},
        {"old header, zero height", with(oldheader(rgb24(false)), [](BmpFile& f) { f.height = 0; })},
        {"old header, 32 bits a pixel", makebmp(oldheader(rgb32(0, 40)))},
        {"old header, palette past the end", cut(makebmp(oldheader(indexed8())), 14 + 12 + 100)},
        {"RLE4 on an 8-bit picture", with(indexed8(), [](BmpFile& f) { f.compression = bi_rle4; })},
        {"mask with a gap", with(rgb32(bi_bitfields, 40), [](BmpFile& f) { f.masks[0] = 0xff00fe; })},
        {"masks that overlap", with(rgb16(true, bi_bitfields, 40), [](BmpFile& f) { f.masks[1] = 0x0fe0; })},
        {"a zero mask", with(rgb16(true, bi_bitfields, 40), [](BmpFile& f) { f.masks[2] = 0; })},
        {"a mask wider than the pixel", with(rgb16(true, bi_bitfields, 40), [](BmpFile& f) { f.masks[0] = 0x1f0000; })},
        {"masks past the end", cut(makebmp(rgb16(true, bi_bitfields, 40)), 14 + 40 + 8)},
        {"masks on a 24-bit picture", with(rgb24(false), [](BmpFile& f) {
             // Bit fields are refused on a 24-bit picture, even with masks that fit.
             f.compression = bi_bitfields;
             f.masks = {0xff0000, 0xff00, 0xff};
         })},
        {"more colours than the depth holds", with(indexed4(), [](BmpFile& f) { f.colorsused = 17; })},
        {"palette past the end", patched(makebmp(indexed8()), 46, 200)},
        {"index past the palette", with(indexed8(), [](BmpFile& f) { f.data[0] = 5; })},
        {"RLE8 top-down", with(rle8(), [](BmpFile& f) { f.height = -3; })},
        {"RLE4 top-down", with(rle4(), [](BmpFile& f) { f.height = -3; })},
        {"RLE8 move past the row", with(rle8(), [](BmpFile& f) { f.data[14] = 5; })},
        {"RLE8 move past the top", with(rle8(), [](BmpFile& f) { f.data[15] = 3; })},
        {"RLE8 rows past the top", with(rle8(), [](BmpFile& f) { f.data = {0, 0, 0, 0, 0, 0, 1, 1, 0, 1}; })},
        {"RLE8 literal run cut short", with(rle8(), [](BmpFile& f) { f.data.resize(5); })},
        {"RLE8 move cut short", with(rle8(), [](BmpFile& f) { f.data.resize(15); })},
        {"RLE8 pair cut short", with(rle8(), [](BmpFile& f) { f.data.resize(3); })},
        {"RLE4 literal run without its padding", with(rle4(), [](BmpFile& f) { f.data.resize(7); })},
        {"RLE8 on an 8-bit header with 4 bits", with(rle8(), [](BmpFile& f) { f.bpp = 4; })},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> indices = {99};
        // Only the empty result is checked, not the indices.
        EXPECT_FALSE(loadbmp(c.bytes, &indices)) << c.what;
    }
}

} // namespace mirvo
