/*
 * Builds BMP files in memory, little-endian throughout: put16 and put32 append each value low byte
 * first, bmpheader lays out the 14-byte file header and the 40-byte info header, and encodebmp1
 * follows them with a two-colour palette and the packed rows, bottom row first.
 */
#include "bmpout.h"

#include <cstddef>

namespace mirvo {

namespace {

void put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

} // namespace

std::vector<uint8_t> bmpheader(int width, int height, int bits, int palettesize, uint32_t imagesize)
{
    std::vector<uint8_t> b;
    // Pixels begin after both headers and the palette at four bytes a colour: with 2 colours, 14 +
    // 40 + 8 = 62.
    const uint32_t offset = 14 + 40 + 4 * palettesize;
    b.push_back('B');
    b.push_back('M');
    put32(b, offset + imagesize);
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, uint32_t(width));
    put32(b, uint32_t(height));
    put16(b, 1);
    put16(b, uint32_t(bits));
    put32(b, 0); // uncompressed
    put32(b, imagesize);
    put32(b, 2835); // 72 dots an inch
    put32(b, 2835);
    put32(b, uint32_t(palettesize));
    put32(b, 0);
    return b;
}

std::vector<uint8_t> encodebmp1(int width, int height, const std::vector<uint8_t>& on)
{
    const int pitch = ((width + 31) / 32) * 4; // rows padded to whole 32-bit words
    std::vector<uint8_t> b = bmpheader(width, height, 1, 2, uint32_t(pitch * height));
    put32(b, 0x00000000);
    put32(b, 0x00FFFFFF);
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(size_t(pitch), 0);
        for (int x = 0; x < width; ++x)
            if (on[size_t(y) * size_t(width) + size_t(x)]) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

} // namespace mirvo
