// Decodes arbitrary bytes as a JPEG picture, whole and drawn clipped.
#include <cstdint>
#include <cstdlib>

#include "frames/picture.h"

using namespace mirvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    const std::optional<Bitmap> picture = loadjpegbitmap(bytes);
    // A decoded picture holds 3 bytes per pixel.
    if (picture && (picture->empty() || picture->width > 2048 || picture->height > 2048 ||
                    picture->pixels.size() != size_t(picture->width) * picture->height * 3))
        std::abort();
    Bitmap target(48, 32, 4);
    // Drawing into a small 48 by 32 target must succeed exactly where loadjpegbitmap succeeds, so
    // clipping to the target never changes which bytes are accepted.
    if (drawjpeg(bytes, target) != bool(picture)) std::abort();
    return 0;
}
