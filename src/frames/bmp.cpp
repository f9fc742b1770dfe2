// A small reader of Windows BMP pictures. Every size and offset is checked
// against the data in 64-bit arithmetic before anything is read.
#include <algorithm>
#include <bit>

#include "frames/picture.h"

namespace mirvo {

namespace {

// The disk's pictures are at most frame-sized; larger ones are taken for
// damage. The bound matters most for run-length pictures, whose data can be
// tiny whatever size they claim.
constexpr int64_t maxbmpside = 2048;
constexpr int64_t fileheadersize = 14;
constexpr int64_t coreheadersize = 12; // the old OS/2 header: 16-bit sizes, 3-byte palette entries
constexpr int64_t infoheadersize = 40;
constexpr int64_t masksize = 12; // red, green and blue masks at the end of the 40-byte header's place
constexpr uint32_t bi_rgb = 0, bi_rle8 = 1, bi_rle4 = 2, bi_bitfields = 3;

uint32_t get16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t get32(const uint8_t* p) { return get16(p) | get16(p + 2) << 16; }

// One colour channel of a 16- or 32-bit picture: where its bits lie in the
// pixel and their values scaled to 0..255. Channels wider than 8 bits keep
// their top 8.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint8_t level[256] = {};

    uint8_t of(uint32_t pixel) const { return level[(pixel & mask) >> shift]; }
};

// A mask is one run of set bits inside the pixel.
bool makechannel(uint32_t mask, int bitsperpixel, Channel& channel)
{
    if (mask == 0 || (bitsperpixel < 32 && mask >> bitsperpixel != 0)) return false;
    const int low = std::countr_zero(mask);
    const uint32_t run = mask >> low;
    if ((run & (run + 1)) != 0) return false; // a gap in the run
    const int bits = std::popcount(run);
    const int kept = std::min(bits, 8);
    channel.mask = mask;
    channel.shift = low + bits - kept;
    const uint32_t most = (1u << kept) - 1;
    for (uint32_t v = 0; v <= most; ++v) channel.level[v] = uint8_t((v * 255 + most / 2) / most);
    return true;
}

struct BmpInfo {
    int width = 0;
    int height = 0;
    bool topdown = false;
    int bitsperpixel = 0;
    uint32_t compression = 0;
    int64_t dataoffset = 0;
    Color palette[256];
    int palettesize = 0;
    Channel red, green, blue; // 16 and 32 bits a pixel
};

// The decoded picture as palette indices (paletted depths) or as colours.
struct BmpPixels {
    std::vector<uint8_t> indices;
    Bitmap bitmap;
};

bool knowndepth(uint32_t compression, int bpp, bool core)
{
    if (core) return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24;
    switch (compression) {
    case bi_rgb: return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    case bi_rle8: return bpp == 8;
    case bi_rle4: return bpp == 4;
    case bi_bitfields: return bpp == 16 || bpp == 32;
    default: return false;
    }
}

// Masks come after a 40-byte header or open a longer one: either way at the
// same place in the file. Without masks, 16-bit pixels are 5-5-5 and 32-bit
// ones blue, green, red and a spare byte.
bool readmasks(std::span<const uint8_t> data, BmpInfo& info)
{
    uint32_t red = 0xff0000, green = 0xff00, blue = 0xff;
    if (info.compression == bi_bitfields) {
        const uint8_t* m = data.data() + fileheadersize + infoheadersize;
        red = get32(m), green = get32(m + 4), blue = get32(m + 8);
        if ((red & green) != 0 || (red & blue) != 0 || (green & blue) != 0) return false;
    } else if (info.bitsperpixel == 16) {
        red = 0x7c00, green = 0x03e0, blue = 0x001f;
    }
    const int bpp = info.bitsperpixel;
    return makechannel(red, bpp, info.red) && makechannel(green, bpp, info.green) && makechannel(blue, bpp, info.blue);
}

bool readinfo(std::span<const uint8_t> data, BmpInfo& info)
{
    const int64_t size = int64_t(data.size());
    if (size < fileheadersize + coreheadersize || data[0] != 'B' || data[1] != 'M') return false;
    const uint8_t* h = data.data() + fileheadersize;
    const int64_t headersize = get32(h);
    const bool core = headersize == coreheadersize;
    if ((!core && headersize < infoheadersize) || fileheadersize + headersize > size) return false;
    int64_t width, height, planes, colorsused = 0;
    if (core) {
        width = get16(h + 4);
        height = get16(h + 6);
        planes = get16(h + 8);
        info.bitsperpixel = int(get16(h + 10));
        info.compression = bi_rgb;
    } else {
        width = int32_t(get32(h + 4));
        height = int32_t(get32(h + 8));
        planes = get16(h + 12);
        info.bitsperpixel = int(get16(h + 14));
        info.compression = get32(h + 16);
        colorsused = get32(h + 32);
    }
    if (planes != 1) return false;
    if (width <= 0 || width > maxbmpside || height == 0 || height > maxbmpside || height < -maxbmpside) return false;
    info.width = int(width);
    info.height = int(height < 0 ? -height : height);
    info.topdown = height < 0;
    info.dataoffset = get32(data.data() + 10);

    const int bpp = info.bitsperpixel;
    const bool rle = info.compression == bi_rle8 || info.compression == bi_rle4;
    if (!knowndepth(info.compression, bpp, core)) return false;
    if (rle && info.topdown) return false; // run-length pictures are always stored bottom-up
    int64_t headersend = fileheadersize + headersize;
    if (info.compression == bi_bitfields) {
        headersend = std::max(headersend, fileheadersize + infoheadersize + masksize);
        if (headersend > size) return false;
    }
    if (bpp == 16 || bpp == 32) {
        if (!readmasks(data, info)) return false;
    }

    if (bpp <= 8) {
        const int64_t most = int64_t(1) << bpp;
        const int64_t count = colorsused == 0 ? most : colorsused;
        if (count > most) return false;
        const int64_t entrysize = core ? 3 : 4;
        if (headersend + count * entrysize > size) return false;
        for (int i = 0; i < count; ++i) {
            const uint8_t* e = data.data() + headersend + entrysize * i;
            info.palette[i] = {e[2], e[1], e[0]};
        }
        info.palettesize = int(count);
    }
    if (info.dataoffset < headersend || info.dataoffset > size) return false;
    if (rle) return true;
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
        if (bpp == 24) {
            std::copy(in, in + size_t(info.width) * 3, px);
            continue;
        }
        const int step = bpp / 8;
        for (int x = 0; x < info.width; ++x, in += step, px += 3) {
            const uint32_t v = bpp == 16 ? get16(in) : get32(in);
            px[0] = info.blue.of(v);
            px[1] = info.green.of(v);
            px[2] = info.red.of(v);
        }
    }
}

// Run-length pairs of a count and a value to repeat (in RLE4 two indices that
// alternate, the high half first), or a zero and an escape: 0 end of row, 1
// end of picture, 2 move right and up by the next two bytes, 3..255 that many
// indices stored as they are, padded to an even count of bytes. Skipped
// pixels keep index 0. As common writers have it, a run reaching into the row
// padding is cut at the row's end, and data that ends without the end mark
// ends the picture. A move out of the picture, pixels above its top row or an
// escape cut short is damage.
bool readrle(std::span<const uint8_t> data, const BmpInfo& info, BmpPixels& out)
{
    const bool four = info.compression == bi_rle4;
    const uint8_t* p = data.data() + info.dataoffset;
    const uint8_t* end = data.data() + data.size();
    int x = 0, r = 0; // r counts stored rows, from the bottom
    // The n-th index of a run: from the repeated value, or from packed bytes.
    auto repeated = [four](int value, int n) { return uint8_t(!four ? value : n & 1 ? value & 15 : value >> 4); };
    auto literal = [four](const uint8_t* bytes, int n) {
        return uint8_t(!four ? bytes[n] : n & 1 ? bytes[n / 2] & 15 : bytes[n / 2] >> 4);
    };
    while (p != end) {
        if (end - p < 2) return false;
        const int count = p[0], value = p[1];
        p += 2;
        if (count > 0 || value >= 3) {
            const int pixels = count > 0 ? count : value;
            const int bytes = count > 0 ? 0 : four ? (value + 1) / 2 : value;
            const int padded = bytes + (bytes & 1);
            if (end - p < padded || r >= info.height) return false;
            uint8_t* row = out.indices.data() + size_t(rowof(info, r)) * info.width;
            const int n = std::min(pixels, info.width - x);
            for (int i = 0; i < n; ++i) row[x + i] = count > 0 ? repeated(value, i) : literal(p, i);
            x += n;
            p += padded;
        } else if (value == 0) {
            x = 0;
            r = std::min(r + 1, info.height);
        } else if (value == 1) {
            return true;
        } else {
            if (end - p < 2) return false;
            x += p[0];
            r += p[1];
            p += 2;
            if (x > info.width || r > info.height) return false;
        }
    }
    return true;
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
    if (info.compression == bi_rle8 || info.compression == bi_rle4) {
        if (!readrle(stream, info, out)) return std::nullopt;
    } else {
        readuncompressed(stream, info, out);
    }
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

} // namespace mirvo
