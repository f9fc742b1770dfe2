/*
 * Turns a maker's pictures into the bytes the disk stores, one path for the cover and one for
 * monitor icons. Both first sniff the format from the leading bytes and keep an input that already
 * fits as it is. Anything else is decoded to a Bitmap, fitted into the target size by a two-pass
 * resampler whose per-axis weights come from taps, and encoded anew: JPEG for the cover, one-bit
 * BMP for icons. Bitmaps here hold three bytes a pixel in blue, green, red order, so every path to
 * or from libjpeg swaps the channels.
 */
#include "pictures.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "archives/archive.h"
#include "bmpout.h"
#include "frames/picture.h"
#include "jpegout.h"
#include "platform/pngload.h"

namespace mirvo {

namespace {

// makecover keeps a JPEG of exactly this size and fits every other picture to it.
constexpr int coverwidth = 640;
constexpr int coverheight = 480;
constexpr int iconside = 32;
constexpr int coverquality = 90;
// The bound the program puts on the pictures it reads.
constexpr int programmaxside = 2048;

// Each test reads only the leading bytes; a buffer shorter than the signature counts as none of
// them. Any data starting "BM" is taken as a BMP and left to loadbmp to accept or refuse.
bool ispng(std::span<const uint8_t> b) { return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0; }
bool isjpeg(std::span<const uint8_t> b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }
bool isbmp(std::span<const uint8_t> b) { return b.size() >= 2 && b[0] == 'B' && b[1] == 'M'; }

// manager must stay the first member: failjpeg casts the error manager pointer libjpeg holds back
// to the whole struct to reach jump.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};
// Replaces libjpeg's fatal-error exit, which would end the process, with a jump back into
// decodejpeg; quietjpeg drops its messages.
void failjpeg(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void quietjpeg(j_common_ptr) {}

// Decodes a JPEG, letting libjpeg shrink it by up to 8 on the way where it is
// far larger than `fit`: a camera's picture costs an eighth of the memory.
// The jump target holds no object with a destructor.
bool decodejpeg(std::span<const uint8_t> bytes, int fitw, int fith, Bitmap& out)
{
    jpeg_decompress_struct cinfo;
    JpegError error;
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = failjpeg;
    error.manager.output_message = quietjpeg;
    jpeg_create_decompress(&cinfo);
    // setjmp returns 0 on the first pass and nonzero once failjpeg jumps, so every libjpeg failure
    // lands here and frees the decompressor.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // The size bound is checked from the header, before any pixel memory is taken, and goes
    // through failjpeg to reuse the same cleanup.
    if (cinfo.image_width > maxinputside || cinfo.image_height > maxinputside) failjpeg(j_common_ptr(&cinfo));
    cinfo.out_color_space = JCS_RGB;
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
    // Doubles the denominator while the halved picture still covers fit on both axes, so the later
    // resample only shrinks. A 4000 x 3000 picture fitted to 640 x 480 stops at 4 (1000 x 750),
    // since an eighth (500 wide) would fall short.
    while (cinfo.scale_denom < 8 && cinfo.image_width / (cinfo.scale_denom * 2) >= JDIMENSION(fitw) &&
           cinfo.image_height / (cinfo.scale_denom * 2) >= JDIMENSION(fith))
        cinfo.scale_denom *= 2;
    jpeg_start_decompress(&cinfo);
    out = Bitmap(int(cinfo.output_width), int(cinfo.output_height));
    std::vector<uint8_t> row(size_t(cinfo.output_width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&cinfo, &r, 1);
        for (int x = 0; x < out.width; ++x) {
            uint8_t* p = out.at(x, y);
            // libjpeg hands out RGB rows; the Bitmap wants BGR, so the first and third bytes trade
            // places.
            p[0] = row[size_t(x) * 3 + 2];
            p[1] = row[size_t(x) * 3 + 1];
            p[2] = row[size_t(x) * 3];
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// What the picture's reader said of it, to follow the tool's own message.
std::string readerreason(const std::string& why) { return why.empty() ? "" : ": " + printablename(why); }

// Only the PNG loader fills why. fitw and fith matter only to the JPEG path; unknown formats give
// nullopt with why untouched.
std::optional<Bitmap> decodepicture(std::span<const uint8_t> bytes, int fitw, int fith, std::string& why)
{
    if (ispng(bytes)) return loadpng(bytes, maxinputside, &why);
    if (isjpeg(bytes)) {
        Bitmap b;
        if (decodejpeg(bytes, fitw, fith, b)) return b;
        return std::nullopt;
    }
    if (isbmp(bytes)) return loadbmp(bytes);
    return std::nullopt;
}

// One axis of a resampling: for each output position, the source positions
// and their weights. Shrinking averages the source cells an output cell
// covers; growing interpolates linearly between neighbours.
struct Taps {
    std::vector<int> first;
    std::vector<std::vector<float>> weights;
};

// Shrinking 3 to 2 (scale 1.5) gives weights {0.667, 0.333} from cell 0 and {0.333, 0.667} from
// cell 1. Growing 2 to 4 gives {1, 0}, {0.75, 0.25}, {0.25, 0.75}, and {1} at cell 1 for the last.
Taps taps(int from, int to)
{
    Taps t;
    const double scale = double(from) / to;
    for (int o = 0; o < to; ++o) {
        std::vector<float> w;
        int first = 0;
        if (scale >= 1) {
            const double a = o * scale, b = (o + 1) * scale;
            first = int(std::floor(a));
            // Each source cell overlapping [a, b) weighs its overlap divided by scale, so an
            // output cell's weights sum to 1; s < from keeps rounding at the far end inside the
            // source.
            for (int s = first; s < b && s < from; ++s)
                w.push_back(float((std::min<double>(s + 1, b) - std::max<double>(s, a)) / scale));
        } else {
            // Centre-aligned mapping; the clamp pins outputs past either edge to the edge cell.
            const double c = std::clamp((o + 0.5) * scale - 0.5, 0.0, double(from - 1));
            first = int(std::floor(c));
            const double f = c - first;
            w.push_back(float(1 - f));
            if (first + 1 < from) w.push_back(float(f));
        }
        t.first.push_back(first);
        t.weights.push_back(std::move(w));
    }
    return t;
}

// The scaling is separable: a horizontal pass into a w x in.height buffer, then a vertical pass,
// each rounded and clamped to a byte.
Bitmap resample(const Bitmap& in, int w, int h)
{
    const Taps tx = taps(in.width, w), ty = taps(in.height, h);
    Bitmap across(w, in.height);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                float sum = 0;
                for (size_t k = 0; k < tx.weights[size_t(x)].size(); ++k)
                    sum += tx.weights[size_t(x)][k] * in.at(tx.first[size_t(x)] + int(k), y)[c];
                across.at(x, y)[c] = uint8_t(std::clamp(std::lround(sum), 0L, 255L));
            }
    Bitmap out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                float sum = 0;
                for (size_t k = 0; k < ty.weights[size_t(y)].size(); ++k)
                    sum += ty.weights[size_t(y)][k] * across.at(x, ty.first[size_t(y)] + int(k))[c];
                out.at(x, y)[c] = uint8_t(std::clamp(std::lround(sum), 0L, 255L));
            }
    return out;
}

// The picture scaled to fit w x h, keeping its shape, centred on black.
Bitmap fit(const Bitmap& in, int w, int h)
{
    // The smaller ratio keeps the whole picture inside. A 1000 x 500 picture for 640 x 480 gets
    // 0.64, giving 640 x 320 at top 80.
    const double scale = std::min(double(w) / in.width, double(h) / in.height);
    // At least one pixel on a side, so a very thin picture still shows; never more than the
    // canvas.
    const int sw = std::clamp(int(std::lround(in.width * scale)), 1, w);
    const int sh = std::clamp(int(std::lround(in.height * scale)), 1, h);
    const Bitmap scaled = sw == in.width && sh == in.height ? in : resample(in, sw, sh);
    Bitmap out(w, h);
    const int left = (w - sw) / 2, top = (h - sh) / 2;
    for (int y = 0; y < sh; ++y) std::memcpy(out.at(left, top + y), scaled.row(y), size_t(sw) * 3);
    return out;
}

std::vector<uint8_t> encodecover(const Bitmap& b)
{
    // encodejpeg asks for each row by y; the callback writes it as RGB by reading each pixel's
    // bytes in reverse.
    return encodejpeg(b.width, b.height, coverquality, [&](int y, uint8_t* row) {
        const uint8_t* p = b.row(y); // BGR
        for (int x = 0; x < b.width; ++x)
            for (int c = 0; c < 3; ++c) row[size_t(x) * 3 + size_t(c)] = p[size_t(x) * 3 + 2 - size_t(c)];
    });
}

uint32_t read32(std::span<const uint8_t> b, size_t at)
{
    // Little-endian; 0 when the four bytes run past the end, so a short header simply fails the
    // comparisons.
    return b.size() < at + 4 ? 0 : uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// A BMP the monitor reads as it stands: 32 x 32, one bit, black 0, white 1.
bool readyicon(std::span<const uint8_t> b)
{
    // 62 bytes cover the 14-byte file header, the 40-byte info header and two 4-byte palette
    // entries.
    if (!isbmp(b) || b.size() < 62 || read32(b, 14) != 40) return false;
    // Offsets 18 and 22 hold width and height, the high half of the word at 26 the bits per pixel,
    // and 30 the compression. A top-down BMP's negative height reads as a large unsigned value and
    // fails.
    const bool shape = read32(b, 18) == iconside && read32(b, 22) == iconside && (read32(b, 26) >> 16) == 1 &&
                       read32(b, 30) == 0;
    // The palette follows the info header. The mask drops each entry's fourth byte, so entry 0
    // must be black and entry 1 white.
    const uint32_t palette = 14 + read32(b, 14);
    return shape && (read32(b, palette) & 0xFFFFFF) == 0 && (read32(b, palette + 4) & 0xFFFFFF) == 0xFFFFFF &&
           loadbmp(b).has_value();
}

// The text form of our icon source: rows of 32 characters, '.' off and '#'
// on; any other line (an "icon NAME" line, a comment) is passed over. The
// first 32 rows are the icon.
std::optional<std::vector<uint8_t>> texticon(std::span<const uint8_t> bytes)
{
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::vector<uint8_t> on;
    while (!text.empty() && on.size() < size_t(iconside * iconside)) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Only lines of exactly 32 '.' and '#' count. "icon NAME" or a 31-character row is
        // skipped, not an error.
        if (line.size() == size_t(iconside) && line.find_first_not_of(".#") == std::string_view::npos)
            for (char c : line) on.push_back(c == '#');
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    // Fewer than 32 such rows gives nullopt; rows after the 32nd are never read, because the loop
    // stops.
    if (on.size() != size_t(iconside * iconside)) return std::nullopt;
    return on;
}

bool blackandwhite(const Bitmap& b)
{
    // First every byte must be 0 or 255, then each pixel's three bytes must match, so only pure
    // black or pure white pixels pass.
    for (size_t i = 0; i < b.pixels.size(); ++i)
        if (b.pixels[i] != 0 && b.pixels[i] != 255) return false;
    for (size_t i = 0; i + 2 < b.pixels.size(); i += 3)
        if (b.pixels[i] != b.pixels[i + 1] || b.pixels[i] != b.pixels[i + 2]) return false;
    return true;
}

} // namespace

MadePicture makecover(std::span<const uint8_t> bytes)
{
    MadePicture made;
    // BMP is refused for covers, though decodepicture could read one.
    if (!ispng(bytes) && !isjpeg(bytes)) {
        made.error = "the cover is neither a PNG nor a JPEG picture";
        return made;
    }
    if (isjpeg(bytes)) {
        // Kept byte for byte only when the program's JPEG reader accepts it at exactly 640 x 480;
        // a JPEG of that size that reader refuses is re-encoded.
        const std::optional<Bitmap> asread = loadjpegbitmap(bytes);
        if (asread && asread->width == coverwidth && asread->height == coverheight) {
            made.bytes.assign(bytes.begin(), bytes.end());
            return made;
        }
    }
    std::string why;
    const std::optional<Bitmap> picture = decodepicture(bytes, coverwidth, coverheight, why);
    if (!picture) {
        made.error = "the cover cannot be read (damaged, or larger than " + std::to_string(maxinputside) +
                     " pixels on a side)" + readerreason(why);
        return made;
    }
    made.bytes = encodecover(fit(*picture, coverwidth, coverheight));
    return made;
}

MadePicture makeicon(std::span<const uint8_t> bytes)
{
    MadePicture made;
    if (readyicon(bytes)) {
        made.bytes.assign(bytes.begin(), bytes.end());
        return made;
    }
    // The text form is tried only when neither the PNG nor the BMP signature is present.
    if (!ispng(bytes) && !isbmp(bytes)) {
        const std::optional<std::vector<uint8_t>> on = texticon(bytes);
        if (!on) {
            made.error = "the icon is neither a PNG, a BMP nor 32 rows of 32 '.' and '#'";
            return made;
        }
        made.bytes = encodebmp1(iconside, iconside, *on);
        return made;
    }
    std::string why;
    const std::optional<Bitmap> picture = ispng(bytes) ? loadpng(bytes, programmaxside, &why) : loadbmp(bytes);
    if (!picture) {
        made.error = "the icon cannot be read (damaged, or larger than " + std::to_string(programmaxside) +
                     " pixels on a side)" + readerreason(why);
        return made;
    }
    const bool sized = picture->width == iconside && picture->height == iconside;
    // Every picture that is not already 32 x 32 is fitted, smaller ones enlarged.
    const Bitmap icon = sized ? *picture : fit(*picture, iconside, iconside);
    std::vector<uint8_t> on(size_t(iconside * iconside));
    for (int y = 0; y < iconside; ++y)
        for (int x = 0; x < iconside; ++x) {
            const uint8_t* p = icon.at(x, y);
            // Luma weights applied to blue, green, red. White gives 255 (on); pure red gives 255 *
            // 299 / 1000 = 76, below 128, so off.
            on[size_t(y * iconside + x)] = (p[0] * 114 + p[1] * 587 + p[2] * 299) / 1000 >= 128;
        }
    // No warning for a 32 x 32 picture of pure black and white, such as a 24-bit BMP, which is
    // converted silently.
    if (!sized || !blackandwhite(*picture))
        made.warning = "the icon is " + std::to_string(picture->width) + " x " + std::to_string(picture->height) +
                       (blackandwhite(*picture) ? "" : " in colour or grey") +
                       "; it was fitted to 32 x 32 one-bit (bright pixels on), which may lose detail";
    made.bytes = encodebmp1(iconside, iconside, on);
    return made;
}

} // namespace mirvo
