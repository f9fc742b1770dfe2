/*
 * Turns mono 16-bit samples into the bytes of a RIFF WAVE file: a 44-byte little-endian header,
 * then the samples in order.
 */
#include "wav.h"

#include <cstring>

namespace mirvo {

std::vector<uint8_t> writewav(const std::vector<int16_t>& samples, int rate)
{
    std::vector<uint8_t> out;
    auto text = [&out](const char* s) { out.insert(out.end(), s, s + std::strlen(s)); };
    auto u16 = [&out](uint32_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
    auto u32 = [&u16](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    const uint32_t databytes = uint32_t(samples.size() * 2);
    text("RIFF");
    // The RIFF size covers all bytes after this field: 4 for "WAVE", 24 for the fmt chunk, 8 for
    // the data header, then the data.
    u32(36 + databytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(uint32_t(rate));
    u32(uint32_t(rate) * 2);
    u16(2);
    u16(16);
    text("data");
    u32(databytes);
    for (int16_t s : samples) u16(uint16_t(s));
    return out;
}

} // namespace mirvo
