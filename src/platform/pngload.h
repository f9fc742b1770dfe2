#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/bitmap.h"

namespace mirvo {

// A PNG picture of any colour type and depth as a 24-bit bitmap, transparent
// pixels blended over black. Nothing for a malformed file, or one larger than
// maxside on a side (a bound on the memory a crafted header can ask for);
// `why`, when given, then takes libpng's reason.
std::optional<Bitmap> loadpng(std::span<const uint8_t> bytes, int maxside, std::string* why = nullptr);

} // namespace mirvo
