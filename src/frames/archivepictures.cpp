/*
 * Fetches a named picture's bytes from the archives and decodes them as JPEG or BMP; a name the
 * archives lack gives no bitmap.
 */
#include "frames/picture.h"
#include "archives/archives.h"

namespace mirvo {

std::optional<Bitmap> findjpeg(Archives& archives, std::string_view name)
{
    auto bytes = archives.picture(name);
    if (!bytes) return std::nullopt;
    return loadjpegbitmap(*bytes);
}

// When indices is given and decoding succeeds, it receives a paletted picture's per-pixel palette
// indices, or is emptied for deeper pictures.
std::optional<Bitmap> findbmp(Archives& archives, std::string_view name, std::vector<uint8_t>* indices)
{
    auto bytes = archives.picture(name);
    if (!bytes) return std::nullopt;
    return loadbmp(*bytes, indices);
}

} // namespace mirvo
