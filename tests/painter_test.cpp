// Solid fills: every pixel of the clipped area and no other, in both pixel
// sizes, whichever way the fill is done (whole rows at once, one byte value,
// or a pixel pattern).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "frames/painter.h"

namespace mirvo {

namespace {

struct FillCase {
    const char* name;
    int bytesperpixel;
    Area area;
    Color color;
};

const FillCase fillcases[] = {
    {"whole 32-bit bitmap black", 4, {0, 0, 7, 5}, {0, 0, 0}},
    {"whole 32-bit bitmap grey", 4, {0, 0, 7, 5}, {90, 90, 90}},
    {"whole 24-bit bitmap grey", 3, {0, 0, 7, 5}, {90, 90, 90}},
    {"32-bit inner area colour", 4, {2, 1, 5, 4}, {10, 20, 30}},
    {"24-bit inner area colour", 3, {2, 1, 5, 4}, {10, 20, 30}},
    {"24-bit inner area black", 3, {1, 2, 6, 3}, {0, 0, 0}},
    {"32-bit full-width band black", 4, {0, 2, 7, 4}, {0, 0, 0}},
    {"clipped on every side", 4, {-3, -2, 20, 9}, {200, 0, 0}},
    {"one column", 3, {6, 0, 7, 5}, {1, 2, 3}},
    {"empty", 4, {3, 3, 3, 4}, {50, 60, 70}},
    {"wholly outside", 3, {8, 0, 12, 5}, {50, 60, 70}},
};

class FillRect : public testing::TestWithParam<FillCase> {};

TEST_P(FillRect, SetsTheClippedAreaAndNothingElse)
{
    const FillCase& c = GetParam();
    Bitmap bitmap(7, 5, c.bytesperpixel);
    // A pattern where no byte is the fill's, so that a byte left out or one
    // written too many shows.
    for (size_t i = 0; i < bitmap.pixels.size(); ++i) bitmap.pixels[i] = uint8_t(0xA0 + i % 7);
    const Bitmap before = bitmap;

    fillrect(bitmap, c.area, c.color);

    const uint8_t want[4] = {c.color.b, c.color.g, c.color.r, 0};
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) {
            const bool inside = x >= c.area.left && x < c.area.right && y >= c.area.top && y < c.area.bottom;
            for (int k = 0; k < c.bytesperpixel; ++k)
                ASSERT_EQ(bitmap.at(x, y)[k], inside ? want[k] : before.at(x, y)[k])
                    << "pixel " << x << "," << y << " byte " << k;
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, FillRect, testing::ValuesIn(fillcases), [](const auto& info) {
    std::string name = info.param.name;
    std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
});

} // namespace

} // namespace mirvo
