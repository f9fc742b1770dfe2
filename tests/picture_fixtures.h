#pragma once
// Pictures made on the spot for tests and benchmarks: JPEG through libjpeg's
// compressor, BMP written by hand.
#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

#include "base/bitmap.h"

namespace mirvo {

struct JpegOptions {
    int quality = 98;
    bool gray = false;
    bool progressive = false;
    bool fullcolour = true; // no chroma subsampling: colours stay exact within a few steps
    int scans = 0; // a progressive grey picture in this many scans, 2 to 74
};

// A progression in `count` scans for one component: the DC coefficients,
// refined bit by bit past 64 scans, then the AC coefficients in bands.
inline std::vector<jpeg_scan_info> greyscans(int count)
{
    const int dcrefinements = count > 64 ? count - 64 : 0;
    const int bands = count - 1 - dcrefinements;
    std::vector<jpeg_scan_info> scans;
    scans.push_back({1, {0}, 0, 0, 0, dcrefinements});
    for (int bit = dcrefinements; bit > 0; --bit) scans.push_back({1, {0}, 0, 0, bit, bit - 1});
    for (int i = 0; i < bands; ++i) scans.push_back({1, {0}, 1 + 63 * i / bands, 63 * (i + 1) / bands, 0, 0});
    return scans;
}

// A w x h JPEG whose pixel (x, y) has the colour colourat(x, y).
inline std::vector<uint8_t> encodejpeg(int w, int h, const std::function<Color(int, int)>& colourat,
                                       JpegOptions options = {})
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = options.gray ? 1 : 3;
    cinfo.in_color_space = options.gray ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    if (options.fullcolour) cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
    if (options.progressive) jpeg_simple_progression(&cinfo);
    const std::vector<jpeg_scan_info> script = options.scans > 0 ? greyscans(options.scans) : std::vector<jpeg_scan_info>();
    if (options.scans > 0) {
        cinfo.scan_info = script.data();
        cinfo.num_scans = int(script.size());
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(w) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        for (int x = 0; x < w; ++x) {
            const Color c = colourat(x, y);
            if (options.gray) {
                row[size_t(x)] = uint8_t((c.r * 299 + c.g * 587 + c.b * 114) / 1000);
            } else {
                row[size_t(x) * 3] = c.r;
                row[size_t(x) * 3 + 1] = c.g;
                row[size_t(x) * 3 + 2] = c.b;
            }
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

inline std::vector<uint8_t> solidjpeg(int w, int h, Color c)
{
    return encodejpeg(w, h, [c](int, int) { return c; }, {100});
}

// A BMP file as stored, for pictures made byte by byte.
struct BmpFile {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bpp = 24;
    uint32_t compression = 0;
    uint32_t headersize = 40; // 12 is the old OS/2 header
    std::vector<Color> palette;
    uint32_t colorsused = 0;
    std::vector<uint32_t> masks; // red, green, blue (and alpha): after a 40-byte header, else inside it
    std::vector<uint8_t> data;   // the pixel data as stored
};

// The old header holds 16-bit sizes and always a full palette of 3-byte
// entries, padded here with black.
inline std::vector<uint8_t> makebmp(const BmpFile& f)
{
    const bool core = f.headersize == 12;
    std::vector<Color> palette = f.palette;
    if (core && f.bpp <= 8) palette.resize(size_t(1) << f.bpp);
    const uint32_t maskbytes = f.headersize == 40 ? 4 * uint32_t(f.masks.size()) : 0;
    const uint32_t offset = 14 + f.headersize + maskbytes + (core ? 3 : 4) * uint32_t(palette.size());
    std::vector<uint8_t> out;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    out = {'B', 'M'};
    put(offset + uint32_t(f.data.size()), 4);
    put(0, 4);
    put(offset, 4);
    put(f.headersize, 4);
    if (core) {
        put(uint32_t(f.width), 2);
        put(uint32_t(f.height), 2);
        put(1, 2);
        put(f.bpp, 2);
    } else {
        for (uint32_t v : {uint32_t(f.width), uint32_t(f.height)}) put(v, 4);
        put(1, 2);
        put(f.bpp, 2);
        for (uint32_t v : {f.compression, uint32_t(f.data.size()), 2835u, 2835u, f.colorsused, 0u}) put(v, 4);
        for (uint32_t m : f.masks) put(m, 4);
        if (f.headersize > 40) out.resize(14 + f.headersize, 0); // the rest of a longer header
    }
    for (Color c : palette) {
        out.insert(out.end(), {c.b, c.g, c.r});
        if (!core) out.push_back(0);
    }
    out.insert(out.end(), f.data.begin(), f.data.end());
    return out;
}

// A 24-bit bottom-up BMP of one colour.
inline std::vector<uint8_t> solidbmp(int w, int h, Color c)
{
    BmpFile f;
    f.width = w;
    f.height = h;
    const size_t pitch = (size_t(w) * 3 + 3) & ~size_t(3);
    f.data.assign(pitch * size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &f.data[size_t(y) * pitch + size_t(x) * 3];
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
    return makebmp(f);
}

} // namespace mirvo
