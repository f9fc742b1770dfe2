#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace mirvo {

// What the tools write the disk's pictures as: a baseline JPEG with full
// colour resolution (thin coloured lettering keeps its colour) and the exact
// integer DCT, so the same picture always packs to the same bytes.
// `fillrow(y, row)` writes row y as `width` RGB triples.
std::vector<uint8_t> encodejpeg(int width, int height, int quality,
                                const std::function<void(int y, uint8_t* row)>& fillrow);

} // namespace mirvo
