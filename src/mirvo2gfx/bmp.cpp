// A small reader of Windows BMP pictures. Every size and offset is checked
// against the data in 64-bit arithmetic before anything is read.
#include <cstring>

#include "mirvo2gfx/picture.h"

namespace {

// Larger pictures are taken for damage; the disk's own are small. The area
// bound matters for run-length pictures, whose data can be tiny whatever
// size they claim.
constexpr int64_t maxbmpside = 16384;
constexpr int64_t maxbmparea = 4096 * 4096;
constexpr int64_t fileheadersize = 14;
constexpr uint32_t bi_rgb = 0, bi_rle8 = 1, bi_bitfields = 3;

uint32_t get16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t get32(const uint8_t* p) { return get16(p) | get16(p + 2) << 16; }

struct BmpInfo {
    int width = 0;
    int height = 0;
    bool topdown = false;
    int bitsperpixel = 0;
    uint32_t compression = 0;
    int64_t dataoffset = 0;
    Color palette[256];
    int palettesize = 0;
};

// The decoded picture as palette indices (paletted depths) or as colours.
struct BmpPixels {
    std::vector<uint8_t> indices;
    Bitmap bitmap;
};

bool readinfo(std::span<const uint8_t> data, BmpInfo& info)
{
    const int64_t size = int64_t(data.size());
    if (size < fileheadersize + 40 || data[0] != 'B' || data[1] != 'M') return false;
    const uint8_t* h = data.data() + fileheadersize;
    const int64_t headersize = get32(h);
    if (headersize < 40 || fileheadersize + headersize > size) return false;
    const int64_t width = int32_t(get32(h + 4));
    const int64_t height = int32_t(get32(h + 8));
    info.bitsperpixel = int(get16(h + 14));
    info.compression = get32(h + 16);
    const int64_t colorsused = get32(h + 32);
    if (get16(h + 12) != 1) return false; // planes
    if (width <= 0 || width > maxbmpside || height == 0 || height > maxbmpside || height < -maxbmpside) return false;
    if (width * (height < 0 ? -height : height) > maxbmparea) return false;
    info.width = int(width);
    info.height = int(height < 0 ? -height : height);
    info.topdown = height < 0;
    info.dataoffset = get32(data.data() + 10);

    const int bpp = info.bitsperpixel;
    if (info.compression == bi_rle8) {
        if (bpp != 8 || info.topdown) return false; // RLE pictures are always stored bottom-up
    } else if (info.compression == bi_bitfields) {
        // Only the plain blue-green-red layout of 32-bit pictures; the masks
        // follow a 40-byte header and lie inside the longer ones.
        if (bpp != 32 || fileheadersize + 40 + 12 > size) return false;
        const uint8_t* masks = h + 40;
        if (get32(masks) != 0xff0000 || get32(masks + 4) != 0xff00 || get32(masks + 8) != 0xff) return false;
    } else if (info.compression != bi_rgb || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)) {
        return false;
    }

    if (bpp <= 8) {
        const int64_t most = int64_t(1) << bpp;
        const int64_t count = colorsused == 0 ? most : colorsused;
        if (count > most) return false;
        const int64_t at = fileheadersize + headersize;
        if (at + count * 4 > size) return false;
        for (int i = 0; i < count; ++i) {
            const uint8_t* e = data.data() + at + 4 * i;
            info.palette[i] = {e[2], e[1], e[0]};
        }
        info.palettesize = int(count);
    }
    if (info.dataoffset < fileheadersize + 40 || info.dataoffset > size) return false;
    if (info.compression == bi_rle8) return true;
    const int64_t stride = (width * bpp + 31) / 32 * 4;
    return info.dataoffset + stride * info.height <= size;
}

// Stored row r (0 = first in the file) is picture row rowof(r).
int rowof(const BmpInfo& info, int r) { return info.topdown ? r : info.height - 1 - r; }

// The rows were checked to lie inside the data by readinfo.
void readuncompressed(std::span<const uint8_t> data, const BmpInfo& info, BmpPixels& out)
{
    const int bpp = info.bitsperpixel;
    const int64_t stride = (int64_t(info.width) * bpp + 31) / 32 * 4;
    for (int r = 0; r < info.height; ++r) {
        const uint8_t* in = data.data() + info.dataoffset + stride * r;
        const int y = rowof(info, r);
        if (bpp <= 8) {
            uint8_t* idx = out.indices.data() + size_t(y) * info.width;
            const int perbyte = 8 / bpp;
            const int mask = (1 << bpp) - 1;
            for (int x = 0; x < info.width; ++x) {
                const int shift = 8 - bpp * (x % perbyte + 1);
                idx[x] = uint8_t(in[x / perbyte] >> shift & mask);
            }
            continue;
        }
        uint8_t* px = out.bitmap.row(y);
        const int step = bpp / 8;
        for (int x = 0; x < info.width; ++x, in += step, px += 3) {
            px[0] = in[0];
            px[1] = in[1];
            px[2] = in[2];
        }
    }
}

// Run-length pairs and escapes (0 end of line, 1 end of picture, 2 move, n
// literal bytes padded to an even count). Skipped pixels keep index 0. A run
// leaving the picture or data ending before the end mark is damage.
bool readrle8(std::span<const uint8_t> data, const BmpInfo& info, BmpPixels& out)
{
    const uint8_t* p = data.data() + info.dataoffset;
    const uint8_t* end = data.data() + data.size();
    int x = 0, r = 0; // r counts stored rows, from the bottom
    auto put = [&](uint8_t index) { out.indices[size_t(rowof(info, r)) * info.width + x++] = index; };
    for (;;) {
        if (end - p < 2) return false;
        const int count = p[0], value = p[1];
        p += 2;
        if (count > 0) {
            if (r >= info.height || x + count > info.width) return false;
            for (int i = 0; i < count; ++i) put(uint8_t(value));
        } else if (value == 0) {
            x = 0;
            ++r;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (end - p < 2) return false;
            x += p[0];
            r += p[1];
            p += 2;
            if (x > info.width || r > info.height) return false;
        } else {
            const int padded = value + (value & 1);
            if (end - p < padded || r >= info.height || x + value > info.width) return false;
            for (int i = 0; i < value; ++i) put(p[i]);
            p += padded;
        }
    }
}

} // namespace

std::optional<Bitmap> loadbmp(std::span<const uint8_t> stream, std::vector<uint8_t>* indices)
{
    BmpInfo info;
    if (!readinfo(stream, info)) return std::nullopt;
    BmpPixels out;
    const bool paletted = info.bitsperpixel <= 8;
    if (paletted) out.indices.assign(size_t(info.width) * info.height, 0);
    out.bitmap = Bitmap(info.width, info.height);
    if (info.compression != bi_rle8)
        readuncompressed(stream, info, out);
    else if (!readrle8(stream, info, out))
        return std::nullopt;
    if (paletted) {
        uint8_t* px = out.bitmap.pixels.data();
        for (uint8_t i : out.indices) {
            if (i >= info.palettesize) return std::nullopt; // an index past the palette
            const Color c = info.palette[i];
            *px++ = c.b;
            *px++ = c.g;
            *px++ = c.r;
        }
    }
    if (indices) *indices = paletted ? std::move(out.indices) : std::vector<uint8_t>();
    return std::move(out.bitmap);
}
