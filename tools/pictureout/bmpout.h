#pragma once
#include <cstdint>
#include <vector>

namespace mirvo {

// The BMP side of the tools' picture writers: bottom-up, uncompressed,
// 72 dots an inch, as the disk's own BMPs have always been written.

// The file header and BITMAPINFOHEADER of a picture whose `palettesize`
// colours and `imagesize` bytes of rows follow.
std::vector<uint8_t> bmpheader(int width, int height, int bits, int palettesize, uint32_t imagesize);

// A whole BMP of one bit a pixel, palette 0 black and 1 white; `on` holds the
// pixels top row first, nonzero for white.
std::vector<uint8_t> encodebmp1(int width, int height, const std::vector<uint8_t>& on);

} // namespace mirvo
