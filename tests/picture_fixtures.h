#pragma once
// Pictures made on the spot for tests and benchmarks: JPEG through libjpeg's
// compressor, BMP written by hand.
#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

#include "mirvo2gfx/bitmap.h"

struct JpegOptions {
    int quality = 98;
    bool gray = false;
    bool progressive = false;
    bool fullcolour = true; // no chroma subsampling: colours stay exact within a few steps
};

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

// A 24-bit bottom-up BMP of one colour.
inline std::vector<uint8_t> solidbmp(int w, int h, Color c)
{
    const int pitch = (w * 3 + 3) & ~3;
    std::vector<uint8_t> b(54 + size_t(pitch) * h);
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put(2, uint32_t(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(w), 4);
    put(22, uint32_t(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &b[54 + size_t(y) * pitch + size_t(x) * 3];
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
    return b;
}
