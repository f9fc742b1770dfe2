// JPEG decoding with libjpeg-turbo, straight into blue-green-red rows.
#include <algorithm>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <cstring>
#include <memory>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

#include "frames/picture.h"

namespace mirvo {

namespace {

// The disk's pictures are at most frame-sized; larger ones are taken for
// damage. So are pictures in far more scans than encoders write (libjpeg's
// progressive script has 10): each scan is another pass over the picture.
constexpr JDIMENSION maxjpegside = 2048;
constexpr int maxjpegscans = 64;
// libjpeg's own working memory: the whole-picture coefficient buffers of
// progressive pictures, 2 bytes a pixel and component. Past it, libjpeg
// fails instead of reaching for temporary files.
constexpr long maxjpegworkmemory = 64L << 20;

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Both the decoder state and the error manager are plain C data that live in
// the caller of decodejpeg, outside the frame the long jump returns to.
struct JpegDecoder {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    jpeg_progress_mgr progress;
};

struct JpegPicture {
    int width = 0;
    int height = 0;
    std::unique_ptr<uint8_t[]> pixels; // packed rows of width x 3 bytes
};

// Where the rows go: into a picture of their own, or straight into the rows
// of a 24-bit bitmap no larger than the picture (columns past its right edge
// go through one spare row, rows past its bottom into that row too).
struct JpegTarget {
    JpegPicture* picture = nullptr;
    Bitmap* bitmap = nullptr;
};

[[noreturn]] void failjpeg(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// libjpeg carries on past damaged data, padding with grey; a damaged picture
// is a missing one instead. Warnings about metadata alone are harmless.
void warnjpeg(j_common_ptr cinfo, int level)
{
    if (level >= 0) return; // trace messages
    const int code = cinfo->err->msg_code;
    if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM || code == JWRN_BOGUS_ICC) return;
    failjpeg(cinfo);
}

// libjpeg reads every scan of a multi-scan picture in jpeg_start_decompress,
// reporting progress before each step; a step starts at most one new scan.
void watchscans(j_common_ptr common)
{
    const auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    if (cinfo->input_scan_number > maxjpegscans) failjpeg(common);
}

// Room for the decoded rows: the whole picture, or the spare row of a
// bitmap target, whose own rows must fit inside the picture.
void makeroom(j_decompress_ptr cinfo, const JpegTarget& target)
{
    const size_t pitch = size_t(cinfo->output_width) * 3;
    JpegPicture* picture = target.picture;
    size_t rows = cinfo->output_height;
    if (target.bitmap) {
        const Bitmap& b = *target.bitmap;
        if (b.bytesperpixel != 3 || JDIMENSION(b.width) > cinfo->output_width ||
            JDIMENSION(b.height) > cinfo->output_height)
            failjpeg(j_common_ptr(cinfo));
        rows = 1;
    }
    // Not zeroed: every row is written before a successful return.
    picture->pixels.reset(new (std::nothrow) uint8_t[pitch * rows]);
    if (!picture->pixels) failjpeg(j_common_ptr(cinfo));
    picture->width = int(cinfo->output_width);
    picture->height = int(cinfo->output_height);
}

JSAMPROW rowfor(j_decompress_ptr cinfo, const JpegTarget& target)
{
    const JDIMENSION y = cinfo->output_scanline;
    Bitmap* b = target.bitmap;
    if (!b) return target.picture->pixels.get() + size_t(cinfo->output_width) * 3 * y;
    if (JDIMENSION(b->width) == cinfo->output_width && y < JDIMENSION(b->height)) return b->row(int(y));
    return target.picture->pixels.get();
}

// A row decoded into the spare row goes to the bitmap, cut at its edge.
void placerow(const JpegTarget& target, int y)
{
    Bitmap* b = target.bitmap;
    if (!b || y >= b->height || b->width == target.picture->width) return;
    std::memcpy(b->row(y), target.picture->pixels.get(), size_t(b->width) * 3);
}

// Decodes the whole picture into the target. This frame holds no object with
// a destructor, so a decoding error's long jump back here skips none.
bool decodejpeg(const uint8_t* data, size_t size, JpegDecoder* decoder, JpegTarget target)
{
    jpeg_decompress_struct* cinfo = &decoder->cinfo;
    cinfo->err = jpeg_std_error(&decoder->err.pub);
    decoder->err.pub.error_exit = failjpeg;
    decoder->err.pub.emit_message = warnjpeg;
    // Creation can fail too; destroying a zeroed, never-created decoder is safe.
    if (setjmp(decoder->err.jump)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    cinfo->mem->max_memory_to_use = maxjpegworkmemory;
    decoder->progress.progress_monitor = watchscans;
    cinfo->progress = &decoder->progress;
    jpeg_mem_src(cinfo, data, (unsigned long)size);
    jpeg_read_header(cinfo, TRUE);
    cinfo->out_color_space = JCS_EXT_BGR;
    if (cinfo->image_width > maxjpegside || cinfo->image_height > maxjpegside) failjpeg(j_common_ptr(cinfo));
    jpeg_start_decompress(cinfo);
    makeroom(cinfo, target);
    while (cinfo->output_scanline < cinfo->output_height) {
        const int y = int(cinfo->output_scanline);
        JSAMPROW row = rowfor(cinfo, target);
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) failjpeg(j_common_ptr(cinfo));
        placerow(target, y);
    }
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return true;
}

std::optional<JpegPicture> decodejpeg(std::span<const uint8_t> stream)
{
    JpegDecoder decoder{};
    JpegPicture picture;
    if (!decodejpeg(stream.data(), stream.size(), &decoder, {&picture, nullptr})) return std::nullopt;
    return picture;
}

} // namespace

bool drawjpeg(std::span<const uint8_t> stream, Bitmap& bitmap)
{
    const std::optional<JpegPicture> picture = decodejpeg(stream);
    if (!picture) return false;
    const int w = std::min(picture->width, bitmap.width);
    const int h = std::min(picture->height, bitmap.height);
    const size_t pitch = size_t(picture->width) * 3;
    for (int y = 0; y < h; ++y) {
        uint8_t* out = bitmap.row(y);
        const uint8_t* in = picture->pixels.get() + pitch * y;
        if (bitmap.bytesperpixel == 3) {
            std::memcpy(out, in, size_t(w) * 3);
            continue;
        }
        // A 32-bit target keeps its fourth byte.
        for (int x = 0; x < w; ++x, out += 4, in += 3) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
    return true;
}

bool coverwithjpeg(std::span<const uint8_t> stream, Bitmap& bitmap)
{
    JpegDecoder decoder{};
    JpegPicture spare;
    return decodejpeg(stream.data(), stream.size(), &decoder, {&spare, &bitmap});
}

std::optional<Bitmap> loadjpegbitmap(std::span<const uint8_t> stream)
{
    const std::optional<JpegPicture> picture = decodejpeg(stream);
    if (!picture) return std::nullopt;
    Bitmap bitmap(picture->width, picture->height);
    std::memcpy(bitmap.pixels.data(), picture->pixels.get(), bitmap.pixels.size());
    return bitmap;
}

} // namespace mirvo
