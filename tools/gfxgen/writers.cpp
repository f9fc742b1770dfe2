/*
 * Writes generator output to disk: JPEG through the encoder's row callback, a 24-bit BMP built
 * here, a 1-bit BMP and plain text, all through writefile, which throws std::runtime_error when
 * the stream fails to open or write. The preview writes a binary PPM and hands it to the convert
 * command, where a failure only prints a warning.
 */
#include "writers.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "bmpout.h"
#include "jpegout.h"

namespace mirvo {

namespace {

void writefile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

} // namespace

void writejpeg(const std::string& path, const Image& img, int quality)
{
    writefile(path, encodejpeg(img.width, img.height, quality, [&](int y, uint8_t* row) {
                  for (int x = 0; x < img.width; ++x) {
                      const Rgb& p = img.at(x, y);
                      row[size_t(x) * 3] = tobyte(p.r);
                      row[size_t(x) * 3 + 1] = tobyte(p.g);
                      row[size_t(x) * 3 + 2] = tobyte(p.b);
                  }
              }));
}

void writebmp24(const std::string& path, const Image& img)
{
    // Rows are padded to a multiple of four bytes: a width of 3 pixels gives 9 bytes and a pitch
    // of 12.
    const int pitch = (img.width * 3 + 3) & ~3;
    std::vector<uint8_t> b = bmpheader(img.width, img.height, 24, 0, uint32_t(pitch * img.height));
    // BMP rows run from the bottom up, and each pixel is stored as blue, green, red.
    for (int y = img.height - 1; y >= 0; --y) {
        for (int x = 0; x < img.width; ++x) {
            const Rgb& p = img.at(x, y);
            b.push_back(tobyte(p.b));
            b.push_back(tobyte(p.g));
            b.push_back(tobyte(p.r));
        }
        for (int i = img.width * 3; i < pitch; ++i) b.push_back(0);
    }
    writefile(path, b);
}

void writebmp1(const std::string& path, int width, int height, const std::vector<uint8_t>& bits)
{
    writefile(path, encodebmp1(width, height, bits));
}

void writetext(const std::string& path, const std::string& text) { writefile(path, std::vector<uint8_t>(text.begin(), text.end())); }

void writepreview(const std::string& path, const Image& img)
{
    const std::string ppm = path + ".ppm";
    std::string head = "P6\n" + std::to_string(img.width) + " " + std::to_string(img.height) + "\n255\n";
    std::vector<uint8_t> b(head.begin(), head.end());
    for (const Rgb& p : img.px) {
        b.push_back(tobyte(p.r));
        b.push_back(tobyte(p.g));
        b.push_back(tobyte(p.b));
    }
    writefile(ppm, b);
    // The PPM is removed only when convert succeeds, because of the &&.
    const std::string cmd = "convert '" + ppm + "' '" + path + "' && rm -f '" + ppm + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "gfxgen: could not convert %s\n", ppm.c_str());
}

} // namespace mirvo
