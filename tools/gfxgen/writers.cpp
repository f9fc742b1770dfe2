#include "writers.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "jpegout.h"

namespace {

void writefile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// File header and BITMAPINFOHEADER for a bottom-up picture.
std::vector<uint8_t> bmpheader(int width, int height, int bits, int palettesize, uint32_t imagesize)
{
    std::vector<uint8_t> b;
    const uint32_t offset = 14 + 40 + 4 * palettesize;
    b.push_back('B');
    b.push_back('M');
    put32(b, offset + imagesize);
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, uint32_t(width));
    put32(b, uint32_t(height));
    put16(b, 1);
    put16(b, uint32_t(bits));
    put32(b, 0); // uncompressed
    put32(b, imagesize);
    put32(b, 2835); // 72 dots an inch
    put32(b, 2835);
    put32(b, uint32_t(palettesize));
    put32(b, 0);
    return b;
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
    const int pitch = (img.width * 3 + 3) & ~3;
    std::vector<uint8_t> b = bmpheader(img.width, img.height, 24, 0, uint32_t(pitch * img.height));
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
    const int pitch = ((width + 31) / 32) * 4;
    std::vector<uint8_t> b = bmpheader(width, height, 1, 2, uint32_t(pitch * height));
    put32(b, 0x00000000);
    put32(b, 0x00FFFFFF);
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(size_t(pitch), 0);
        for (int x = 0; x < width; ++x)
            if (bits[size_t(y) * width + x]) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        b.insert(b.end(), row.begin(), row.end());
    }
    writefile(path, b);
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
    const std::string cmd = "convert '" + ppm + "' '" + path + "' && rm -f '" + ppm + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "gfxgen: could not convert %s\n", ppm.c_str());
}
