/*
 * Decodes PNG bytes held in memory into a Bitmap. libpng pulls the bytes through readfrom from a
 * Source cursor. readheader sets transforms that make every row 8-bit RGBA, and readimage fills
 * row pointers into one buffer. A libpng error jumps through fail back to whichever setjmp is
 * active, so loadpng frees libpng's structures on a single path and then blends the pixels over
 * black.
 */
#include "platform/pngload.h"

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace mirvo {

namespace {

// `at` never passes the span's end, because readfrom checks the remaining bytes before each copy.
struct Source {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

void readfrom(png_structp png, png_bytep to, png_size_t n)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // The subtraction cannot wrap, since at <= size, and png_error never returns here.
    if (source->bytes.size() - source->at < n) png_error(png, "truncated");
    std::memcpy(to, source->bytes.data() + source->at, n);
    source->at += n;
}

// Warnings are dropped. Only errors reach the caller.
void quiet(png_structp, png_const_charp) {}

// libpng prints an error itself unless its handler never returns: the message
// is kept for the caller, and the handler jumps back to the decoder.
void fail(png_structp png, png_const_charp message)
{
    if (auto* why = static_cast<std::string*>(png_get_error_ptr(png))) *why = message;
    png_longjmp(png, 1);
}

// libpng reports errors by longjmp: the jump targets hold no object with a
// destructor; the pixels and the row pointers live in the caller.
bool readheader(png_structp png, png_infop info, Source& source, int maxside, int& width, int& height)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &source, readfrom);
    // A header wider or higher than maxside fails inside png_read_info, before any pixel memory is
    // sized from it.
    png_set_user_limits(png, png_uint_32(maxside), png_uint_32(maxside));
    png_read_info(png, info);
    width = int(png_get_image_width(png, info));
    height = int(png_get_image_height(png, info));
    // Palette, grey, low and 16-bit depths and missing alpha all come out as 4 bytes a pixel, with
    // an opaque 0xFF filler.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool readimage(png_structp png, png_bytep* rows)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

bool decode(png_structp png, png_infop info, Source& source, int maxside, std::vector<uint8_t>& rgba, int& width,
            int& height)
{
    if (!readheader(png, info, source, maxside, width, height) || width <= 0 || height <= 0) return false;
    rgba.resize(size_t(width) * size_t(height) * 4);
    std::vector<png_bytep> rows;
    // These pointers go into rgba, so rgba must not be resized before readimage.
    for (int y = 0; y < height; ++y) rows.push_back(rgba.data() + size_t(y) * size_t(width) * 4);
    return readimage(png, rows.data());
}

} // namespace

std::optional<Bitmap> loadpng(std::span<const uint8_t> bytes, int maxside, std::string* why)
{
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, why, fail, quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::nullopt;
    }
    Source source{bytes};
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    const bool ok = decode(png, info, source, maxside, rgba, width, height);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok || width <= 0 || height <= 0) return std::nullopt;
    Bitmap out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            uint8_t* q = out.at(x, y);
            // Red lands in q[2], so the bitmap holds blue, green, red. For example, (200,100,50)
            // at alpha 128 gives red 100, green 50, blue 25.
            for (int c = 0; c < 3; ++c) q[2 - c] = uint8_t(p[c] * p[3] / 255);
        }
    return out;
}

} // namespace mirvo
