/*
 * Compresses a picture to JPEG in memory with libjpeg: fillrow fills one reused RGB row buffer,
 * which is handed to the compressor one scanline at a time until every row is written.
 */
#include "jpegout.h"

#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>

#include <jpeglib.h>

namespace mirvo {

std::vector<uint8_t> encodejpeg(int width, int height, int quality,
                                const std::function<void(int y, uint8_t* row)>& fillrow)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long memsize = 0;
    jpeg_mem_dest(&cinfo, &mem, &memsize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // in_color_space must be set before jpeg_set_defaults, which picks its settings from it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.dct_method = JDCT_ISLOW;
    // Set after jpeg_set_defaults, which would otherwise overwrite the sampling factors.
    for (int c = 0; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        fillrow(int(cinfo.next_scanline), row.data());
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The library's output buffer is copied into the vector and then freed, so the caller holds
    // only the vector.
    std::vector<uint8_t> out(mem, mem + memsize);
    std::free(mem);
    return out;
}

} // namespace mirvo
