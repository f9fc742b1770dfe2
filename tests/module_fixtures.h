#pragma once
// Small modules written by hand, one a format, for tests that need modules
// other than the disk's own XM: a ProTracker MOD and a Scream Tracker 3 S3M,
// each a single pattern playing one short sine tone on its first row.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace mirvo {

namespace modulefixtures {

inline void putbe16(std::vector<uint8_t>& b, unsigned v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
inline void putle16(std::vector<uint8_t>& b, size_t at, unsigned v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
inline void putle32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    putle16(b, at, v & 0xFFFF);
    putle16(b, at + 2, v >> 16);
}
inline void padded(std::vector<uint8_t>& b, const std::string& s, size_t n)
{
    for (size_t i = 0; i < n; ++i) b.push_back(i < s.size() ? uint8_t(s[i]) : 0);
}
inline void align16(std::vector<uint8_t>& b)
{
    while (b.size() % 16) b.push_back(0);
}
// One period of a sine in `n` 8-bit samples, signed or offset by 128.
inline std::vector<uint8_t> sine(size_t n, bool offset)
{
    std::vector<uint8_t> s;
    for (size_t i = 0; i < n; ++i)
        s.push_back(uint8_t(int(std::lround(100 * std::sin(6.283185 * double(i) / double(n)))) + (offset ? 128 : 0)));
    return s;
}

// Four channels, 31 sample slots, one pattern; title at most 20 bytes.
inline std::vector<uint8_t> mod(const std::string& title)
{
    std::vector<uint8_t> b;
    padded(b, title, 20);
    const std::vector<uint8_t> tone = sine(64, false);
    for (int slot = 0; slot < 31; ++slot) {
        padded(b, slot == 0 ? "tone" : "", 22);
        putbe16(b, slot == 0 ? unsigned(tone.size() / 2) : 0); // length in words
        b.push_back(0);                                     // finetune
        b.push_back(slot == 0 ? 64 : 0);                   // volume
        putbe16(b, 0);                                      // loop start
        putbe16(b, slot == 0 ? unsigned(tone.size() / 2) : 1); // loop length
    }
    b.push_back(1);   // song length
    b.push_back(127); // restart
    b.resize(b.size() + 128, 0); // order table: pattern 0
    for (char c : std::string("M.K.")) b.push_back(uint8_t(c));
    const unsigned period = 428; // C-2
    const size_t pattern = b.size();
    b.resize(b.size() + 64 * 4 * 4, 0);
    b[pattern] = uint8_t(period >> 8);
    b[pattern + 1] = uint8_t(period & 0xFF);
    b[pattern + 2] = 1 << 4; // sample 1
    b.insert(b.end(), tone.begin(), tone.end());
    return b;
}

// Two channels, one instrument, one pattern; title at most 28 bytes.
inline std::vector<uint8_t> s3m(const std::string& title)
{
    std::vector<uint8_t> b;
    padded(b, title, 28);
    b.push_back(0x1A);
    b.push_back(16); // module type
    b.resize(0x60, 0);
    putle16(b, 0x20, 2);      // orders
    putle16(b, 0x22, 1);      // instruments
    putle16(b, 0x24, 1);      // patterns
    putle16(b, 0x28, 0x1320); // made with
    putle16(b, 0x2A, 2);      // unsigned samples
    for (int i = 0; i < 4; ++i) b[0x2C + size_t(i)] = uint8_t("SCRM"[i]);
    b[0x30] = 64;   // global volume
    b[0x31] = 6;    // speed
    b[0x32] = 125;  // tempo
    b[0x33] = 0xB0; // master volume, stereo
    for (int c = 0; c < 32; ++c) b[0x40 + size_t(c)] = c < 2 ? uint8_t(c) : 255;
    b.push_back(0);   // order 0: pattern 0
    b.push_back(255); // end of the song
    const size_t pointers = b.size();
    b.resize(b.size() + 4, 0);
    align16(b);
    const size_t instrument = b.size();
    const std::vector<uint8_t> tone = sine(64, true);
    b.resize(b.size() + 0x50, 0);
    b[instrument] = 1; // a sample
    putle32(b, instrument + 0x10, uint32_t(tone.size()));
    putle32(b, instrument + 0x18, uint32_t(tone.size())); // loop end
    b[instrument + 0x1C] = 64;
    b[instrument + 0x1F] = 1; // looped
    putle32(b, instrument + 0x20, 8363);
    for (int i = 0; i < 4; ++i) b[instrument + 0x4C + size_t(i)] = uint8_t("SCRS"[i]);
    align16(b);
    const size_t pattern = b.size();
    std::vector<uint8_t> rows = {0x20, 0x40, 1, 0}; // channel 0: C-4, instrument 1
    rows.resize(rows.size() + 63, 0);
    b.push_back(uint8_t(rows.size() + 2));
    b.push_back(uint8_t((rows.size() + 2) >> 8));
    b.insert(b.end(), rows.begin(), rows.end());
    align16(b);
    const size_t data = b.size();
    b.insert(b.end(), tone.begin(), tone.end());
    align16(b);
    b[instrument + 0x0D] = uint8_t((data >> 4) >> 16);
    putle16(b, instrument + 0x0E, unsigned((data >> 4) & 0xFFFF));
    putle16(b, pointers, unsigned(instrument >> 4));
    putle16(b, pointers + 2, unsigned(pattern >> 4));
    return b;
}

} // namespace modulefixtures

} // namespace mirvo
