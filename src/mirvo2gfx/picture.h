#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "mirvo2gfx/bitmap.h"

// JPEG pictures, decoded at full size into 24-bit blue-green-red rows. A
// corrupt or truncated picture is a failure, never a crash: drawjpeg then
// draws nothing and returns false, loadjpegbitmap returns nothing.
bool drawjpeg(std::span<const uint8_t> stream, Bitmap& bitmap);
std::optional<Bitmap> loadjpegbitmap(std::span<const uint8_t> stream);

// Windows BMP pictures: uncompressed 1, 4, 8, 24 and 32 bits a pixel and RLE8,
// bottom-up or top-down, into a 24-bit bitmap. Nothing for a malformed file.
// With indices set, the palette index of each pixel of a paletted picture is
// stored there too (row-major, width x height); for other depths it is left
// empty.
std::optional<Bitmap> loadbmp(std::span<const uint8_t> stream, std::vector<uint8_t>* indices = nullptr);
