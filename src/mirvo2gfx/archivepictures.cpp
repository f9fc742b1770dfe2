/*
 * Looks up a picture's bytes by name in the archives and decodes them; a missing entry and a
 * failed decode both give an empty result.
 */
#include "mirvo2gfx/picture.h"
#include "mirvodata/archives.h"

std::optional<Bitmap> findjpeg(tarchives& archives, std::string_view name)
{
    auto bytes = archives.picture(name);
    if (!bytes) return std::nullopt;
    return loadjpegbitmap(*bytes);
}

std::optional<Bitmap> findbmp(tarchives& archives, std::string_view name, std::vector<uint8_t>* indices)
{
    auto bytes = archives.picture(name);
    if (!bytes) return std::nullopt;
    return loadbmp(*bytes, indices);
}
