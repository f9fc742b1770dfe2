// Reads arbitrary bytes as a BMP picture.
#include <cstdint>
#include <cstdlib>

#include "frames/picture.h"

using namespace mirvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> indices;
    const std::optional<Bitmap> picture = loadbmp(std::span<const uint8_t>(data, size), &indices);
    if (!picture) return 0;
    // One pixel count serves both checks: a picture that loads must hold 3 bytes per pixel, so a 4
    // by 2 picture has 24 bytes.
    const size_t pixels = size_t(picture->width) * picture->height;
    if (picture->empty() || picture->width > 2048 || picture->height > 2048 || picture->pixels.size() != pixels * 3)
        std::abort();
    // Indices, when filled, give one per pixel.
    if (!indices.empty() && indices.size() != pixels) std::abort();
    return 0;
}
