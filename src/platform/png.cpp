/*
 * Saves a bitmap, or its top rows, as an 8-bit RGB PNG through libpng. savepng repacks the pixels
 * into one RGB buffer with a table of row pointers, opens the file, and hands both to writerows.
 * writerows holds all the libpng calls, so an error's longjmp skips no destructors.
 */
#include "platform/png.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace mirvo {

namespace {

// libpng reports errors by longjmp: keep the jump target free of objects with
// destructors.
bool writerows(FILE* f, int width, int height, png_bytep* rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng jumps back here on any error after this point: the structures are freed and false
    // returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool savepng(const Bitmap& bitmap, const std::string& path, int rows)
{
    // A row count of 0, below 0 or not below the height writes the whole bitmap: rows 100 of a
    // 480-row bitmap writes 100.
    const int height = rows > 0 && rows < bitmap.height ? rows : bitmap.height;
    if (bitmap.empty()) return false;
    std::vector<uint8_t> rgb(size_t(bitmap.width) * height * 3);
    std::vector<png_bytep> rowpointers(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* s = bitmap.row(y);
        uint8_t* d = &rgb[size_t(y) * bitmap.width * 3];
        // Source bytes 2, 1 and 0 become red, green and blue, and stepping by bytesperpixel skips
        // a fourth spare byte.
        for (int x = 0; x < bitmap.width; ++x, s += bitmap.bytesperpixel, d += 3) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        }
        rowpointers[size_t(y)] = &rgb[size_t(y) * bitmap.width * 3];
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = writerows(f, bitmap.width, height, rowpointers.data());
    // The file is closed even when writing failed; a failed close also counts as failure.
    return std::fclose(f) == 0 && ok;
}

} // namespace mirvo
