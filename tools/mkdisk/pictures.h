#pragma once
// The disk's pictures from what a musician has at hand: the front cover from
// a PNG or JPEG of any size, the monitor's icons from a PNG, a BMP or the
// text form of our icon source.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mirvo {

// A picture made for the disk, or why it could not be.
struct MadePicture {
    std::vector<uint8_t> bytes; // empty on failure
    std::string error;          // what is wrong, on failure
    std::string warning;        // what was changed, when the input did not fit as it is
};

// The front cover: a 640 x 480 baseline JPEG. A JPEG of that size that the
// program reads is kept as it is; anything else is scaled to fit, centred on
// black and encoded anew.
MadePicture makecover(std::span<const uint8_t> bytes);

// A monitor icon: a 32 x 32 BMP of one bit a pixel, index 0 off (black) and 1
// on (white). Such a BMP is kept as it is; a larger, smaller or coloured
// picture is fitted to 32 x 32 and thresholded at half brightness, with a
// warning.
MadePicture makeicon(std::span<const uint8_t> bytes);

// The largest input picture taken, on each side: a bound on the memory a
// picture may cost, far above any camera's.
constexpr int maxinputside = 16384;

} // namespace mirvo
