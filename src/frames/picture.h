#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/bitmap.h"

namespace mirvo {

// JPEG pictures, decoded at full size into 24-bit blue-green-red rows. A
// corrupt or truncated picture is a failure, never a crash: drawjpeg then
// draws nothing and returns false, loadjpegbitmap returns nothing. So is a
// picture of more than 2048 pixels on a side or in more than 64 scans, which
// would cost far more memory or time than any picture of the disk.
bool drawjpeg(std::span<const uint8_t> stream, Bitmap& bitmap);
std::optional<Bitmap> loadjpegbitmap(std::span<const uint8_t> stream);
// As drawjpeg for a picture at least as large as a 24-bit bitmap, decoded
// straight into the bitmap's rows without a copy of the picture. When it
// fails (a damaged picture, a smaller one or another bitmap) the bitmap may
// hold part of the picture.
bool coverwithjpeg(std::span<const uint8_t> stream, Bitmap& bitmap);

// Windows BMP pictures into a 24-bit bitmap: 1, 4, 8 and 24 bits a pixel,
// 16 and 32 with or without colour masks, RLE4 and RLE8, bottom-up or
// top-down, with the 40-byte header or a longer one, or the old 12-byte one.
// Nothing for a malformed file or one of more than 2048 pixels on a side.
// With indices set, the palette index of each pixel of a paletted picture is
// stored there too (row-major, width x height); for other depths it is left
// empty.
std::optional<Bitmap> loadbmp(std::span<const uint8_t> stream, std::vector<uint8_t>* indices = nullptr);

// A picture of "gfx.dat", found and decoded: nothing when the archive lacks
// it or it cannot be read.
class Archives;
std::optional<Bitmap> findjpeg(Archives& archives, std::string_view name);
std::optional<Bitmap> findbmp(Archives& archives, std::string_view name, std::vector<uint8_t>* indices = nullptr);

} // namespace mirvo
