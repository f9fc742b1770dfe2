#pragma once
// Output formats of the generator. Every writer is byte-for-byte repeatable:
// fixed encoder settings, no dates, no names of the machine.
#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace mirvo {

// Baseline JPEG, full-resolution colour (no chroma subsampling, so thin
// lettering keeps its colour), fixed quality.
void writejpeg(const std::string& path, const Image& img, int quality);

// 24-bit Windows BMP, bottom-up rows padded to four bytes.
void writebmp24(const std::string& path, const Image& img);

// 1-bit Windows BMP with a two-colour palette: index 0 black (off), 1 white
// (on). bits is row-major, width x height, non-zero = on.
void writebmp1(const std::string& path, int width, int height, const std::vector<uint8_t>& bits);

void writetext(const std::string& path, const std::string& text);

// A PNG for looking at a picture (through ImageMagick); not an asset.
void writepreview(const std::string& path, const Image& img);

} // namespace mirvo
