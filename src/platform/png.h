#pragma once
#include <string>

#include "base/bitmap.h"

namespace mirvo {

// Writes the top `rows` rows of a 24- or 32-bit bitmap (all when 0) as an RGB
// PNG file; false when the file cannot be written.
bool savepng(const Bitmap& bitmap, const std::string& path, int rows = 0);

} // namespace mirvo
